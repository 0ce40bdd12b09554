/*
 * Construction swaps the prompt function of wxQZ for a lambda that stores what is asked, and
 * destruction puts the earlier function back, so nested recorders must end in reverse order of
 * creation.
 */
#pragma once

#include "wxQZ/Prompt.h"

#include <string>
#include <vector>

// Stands in for the user while it lives: records every prompt and answers with `answer`.
class PromptRecorder {
public:
    struct Shown {
        std::string message;
        std::string caption;
        long style;
    };

    explicit PromptRecorder(int answer = wxOK)
    {
        m_previous = wxQZ::SetPromptFunction(
            [this, answer](const wxString& message, const wxString& caption, long style) {
                m_shown.push_back({ message.utf8_string(), caption.utf8_string(), style });
                return answer;
            });
    }
    ~PromptRecorder() { wxQZ::SetPromptFunction(m_previous); }
    // The installed lambda holds this object's address; a copy would record nothing and restore
    // the earlier function twice.
    PromptRecorder(const PromptRecorder&) = delete;
    PromptRecorder& operator=(const PromptRecorder&) = delete;

    std::size_t Count() const { return m_shown.size(); }
    const Shown& operator[](std::size_t i) const { return m_shown.at(i); }

private:
    std::vector<Shown> m_shown;
    wxQZ::PromptFunction m_previous;
};
