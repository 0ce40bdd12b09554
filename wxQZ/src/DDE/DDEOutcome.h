#pragma once

#include <cstddef>
#include <resonara/Utf8.h>
#include <string>
#include <vector>
#include <wx/string.h>

namespace wxQZ {

// What became of the commands of one execute request, as the request "result" answers
// it: "1" when every command was carried out, "0" and a line for each that was refused
// or failed, "pending" while some still wait to be carried out.
class DDEOutcome {
public:
    // However much went wrong, the answer stays a short text.
    static constexpr std::size_t MAX_ANSWER_BYTES = 4096;

    explicit DDEOutcome(std::size_t commands)
        : m_pending(commands)
    {
    }

    void Fail(const wxString& why) { m_failures.push_back(why); }
    void Done()
    {
        if (m_pending > 0)
            --m_pending;
    }

    std::string Answer() const
    {
        if (m_pending > 0)
            return "pending";
        if (m_failures.empty())
            return "1";
        std::string answer = "0";
        for (const wxString& why : m_failures)
            answer += "\n" + why.utf8_string();
        answer.resize(Utf8::CutLength(answer, MAX_ANSWER_BYTES));
        return answer;
    }

private:
    std::size_t m_pending;
    std::vector<wxString> m_failures;
};

} // namespace wxQZ
