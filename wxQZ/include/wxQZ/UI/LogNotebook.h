#pragma once

#include "wxQZ/Export.h"

#include <vector>
#include <wx/notebook.h>

namespace wxQZ {

class LogEvent;

// A notebook with one page per log context. A message of a context brings that
// context's page to the front, unless its flag 8 is set; messages meant for every
// context change nothing. The pages themselves show the messages.
class WXQZ_API LogNotebook : public wxNotebook {
public:
    struct Page {
        Page(long context, wxWindow* window, unsigned int index);
        long context;
        wxWindow* window;
        unsigned int index;
    };
    using Pages = std::vector<Page>;

    LogNotebook();
    LogNotebook(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxNotebookNameStr);
    ~LogNotebook() override;

    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxNotebookNameStr);

    // Adds page for context, titled with the context's name when title is empty; false
    // (nothing added) when the context has a page already.
    bool AddContextPage(long context, wxWindow* page, const wxString& title = wxString(), bool select = false,
        int imageId = NO_IMAGE);
    wxWindow* GetContextPage(long context);
    Pages::iterator GetContextIterator(long context);

    void OnLogEvent(LogEvent& event);

private:
    Pages m_pages;
};

} // namespace wxQZ
