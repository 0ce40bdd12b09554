#pragma once

#include "wxQZ/Export.h"

#include <wx/listctrl.h>

namespace wxQZ {

class LogEvent;

// A list of the log messages of one context (and of those meant for every context) in
// two columns, "Path" and "Message": a message that starts with a double-quoted path
// shows it in the first column. Activating a row with a path, or right-clicking any
// row, posts a LogSelectedEvent with the path, the message and the context. The oldest
// rows go once the list holds more than its row limit.
class WXQZ_API LogSummaryCtrl : public wxListCtrl {
public:
    static constexpr long DEFAULT_ROW_LIMIT = 10000;

    LogSummaryCtrl();
    LogSummaryCtrl(wxWindow* parent, int id, long context, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxLC_REPORT,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxListCtrlNameStr);
    ~LogSummaryCtrl() override;

    bool Create(wxWindow* parent, int id, long context, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxLC_REPORT,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxListCtrlNameStr);

    // The leading double-quoted string of text, without its quotes (a backslash takes
    // the next character literally), removed from text with its closing quote; a text
    // that does not start with a quote is returned whole and text becomes empty.
    static wxString ExtractQuotedString(wxString& text);

    void SetRowLimit(long rows) { m_rowLimit = rows; }

    void OnLogEvent(LogEvent& event);
    void OnSummaryItemActivated(wxListEvent& event);
    void OnSummaryItemRightClick(wxListEvent& event);

private:
    void PostSelected(wxEventType type, long row);

    long m_context = 0;
    long m_rowLimit = DEFAULT_ROW_LIMIT;
};

} // namespace wxQZ
