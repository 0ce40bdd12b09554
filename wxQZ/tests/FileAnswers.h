/*
 * While an object of this class lives, file questions are answered from its queue instead of by
 * the function installed before, which the destructor puts back.
 */
#pragma once

#include "wxQZ/Prompt.h"

#include <deque>
#include <vector>

// Answers the file questions from a queue (an empty answer cancels) and keeps them.
class FileAnswers {
public:
    FileAnswers()
    {
        m_previous = wxQZ::SetAskFileFunction([this](const wxQZ::FileQuestion& question) {
            asked.push_back(question);
            // A question beyond the queued answers is cancelled, but still recorded.
            if (m_answers.empty())
                return wxString();
            const wxString answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~FileAnswers() { wxQZ::SetAskFileFunction(m_previous); }
    // The installed function captures this, so a copy would not be the object that answers.
    FileAnswers(const FileAnswers&) = delete;
    FileAnswers& operator=(const FileAnswers&) = delete;

    void Push(const wxString& answer) { m_answers.push_back(answer); }

    std::vector<wxQZ::FileQuestion> asked;

private:
    std::deque<wxString> m_answers;
    wxQZ::AskFileFunction m_previous;
};
