#pragma once

#include <string>
#include <vector>
#include <wx/debug.h>
#include <wx/string.h>

// Records the toolkit's assertion messages while it lives instead of showing them, so
// a test can check which checks failed while the operation went on.
class ToolkitAsserts {
public:
    ToolkitAsserts()
        : m_previous(wxSetAssertHandler(&ToolkitAsserts::Handler))
    {
        Messages().clear();
    }
    ~ToolkitAsserts() { wxSetAssertHandler(m_previous); }
    ToolkitAsserts(const ToolkitAsserts&) = delete;
    ToolkitAsserts& operator=(const ToolkitAsserts&) = delete;

    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Handler(const wxString&, int, const wxString&, const wxString&, const wxString& msg)
    {
        Messages().push_back(msg.utf8_string());
    }

    wxAssertHandler_t m_previous;
};
