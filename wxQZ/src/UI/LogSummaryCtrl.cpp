/*
 * List of log messages for one context, with a path and a message column. OnLogEvent() splits the
 * event's text into the two, appends a row and drops the oldest beyond the limit; events of other
 * contexts are passed on. Activating or right-clicking a row posts a selection event that carries
 * both texts and the context.
 */
#include "wxQZ/UI/LogSummaryCtrl.h"

#include "UI/LogViewSupport.h"
#include "wxQZ/Log/Log.h"

#include <wx/intl.h>

namespace wxQZ {

LogSummaryCtrl::LogSummaryCtrl() = default;

LogSummaryCtrl::LogSummaryCtrl(wxWindow* parent, int id, long context, const wxPoint& pos, const wxSize& size,
    long style, const wxValidator& validator, const wxString& name)
{
    Create(parent, id, context, pos, size, style, validator, name);
}

LogSummaryCtrl::~LogSummaryCtrl()
{
    Log::UnregisterHandler(this);
}

bool LogSummaryCtrl::Create(wxWindow* parent, int id, long context, const wxPoint& pos, const wxSize& size,
    long style, const wxValidator& validator, const wxString& name)
{
    m_context = context;
    if (!wxListCtrl::Create(parent, id, pos, size, style, validator, name))
        return false;
    InsertColumn(0, _("Path"), wxLIST_FORMAT_LEFT, 200);
    InsertColumn(1, _("Message"), wxLIST_FORMAT_LEFT, 400);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &LogSummaryCtrl::OnSummaryItemActivated, this);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &LogSummaryCtrl::OnSummaryItemRightClick, this);
    Bind(wxEVT_LOG_MESSAGE, &LogSummaryCtrl::OnLogEvent, this);
    Bind(wxEVT_LOG_CLEAR, &LogSummaryCtrl::OnLogEvent, this);
    Log::RegisterHandler(this);
    return true;
}

// Takes one string off the front of text and leaves the rest there: "a\"b"rest returns a"b and
// leaves rest. A backslash makes the next character literal. Without an opening quote the whole
// text is taken; without a closing one, everything up to the end.
wxString LogSummaryCtrl::ExtractQuotedString(wxString& text)
{
    if (!text.StartsWith("\"")) {
        wxString whole;
        whole.swap(text);
        return whole;
    }
    wxString result;
    size_t i = 1;
    for (; i < text.length() && text[i] != '"'; ++i) {
        if (text[i] == '\\') {
            if (++i == text.length())
                break;
        }
        result += text[i];
    }
    text = i < text.length() ? text.Mid(i + 1) : wxString();
    return result;
}

void LogSummaryCtrl::OnLogEvent(LogEvent& event)
{
    // Events with a negative context are meant for every context, so this list takes them too.
    if (event.GetContext() >= 0 && event.GetContext() != m_context) {
        PassOn(event);
        return;
    }
    if (event.GetEventType() == wxEVT_LOG_MESSAGE) {
        Freeze();
        wxString text = event.GetString();
        text.Trim(true);
        // Checked here because ExtractQuotedString() would take unquoted text whole as the path
        // and leave the message empty.
        const wxString path = text.StartsWith("\"") ? ExtractQuotedString(text) : wxString();
        const long row = InsertItem(GetItemCount(), path);
        SetItemTextColour(row, LogStyleColour(event.GetStyle()));
        SetItem(row, 1, ExtractQuotedString(text));
        // New rows go to the end, so row 0 is the oldest.
        while (GetItemCount() > m_rowLimit)
            DeleteItem(0);
        Thaw();
    } else if (event.GetEventType() == wxEVT_LOG_CLEAR) {
        DeleteAllItems();
    } else {
        PassOn(event);
    }
}

void LogSummaryCtrl::OnSummaryItemActivated(wxListEvent& event)
{
    // A row without a path has nothing to open; a right click is still reported for it.
    if (event.GetIndex() >= 0 && !GetItemText(event.GetIndex(), 0).empty())
        PostSelected(wxEVT_LOG_ITEM_SELECTED, event.GetIndex());
}

void LogSummaryCtrl::OnSummaryItemRightClick(wxListEvent& event)
{
    if (event.GetIndex() >= 0)
        PostSelected(wxEVT_LOG_ITEM_RIGHT_CLICK, event.GetIndex());
}

void LogSummaryCtrl::PostSelected(wxEventType type, long row)
{
    LogSelectedEvent selected(type, GetId());
    selected.SetEventObject(this);
    selected.SetString(GetItemText(row, 0));
    selected.SetString2(GetItemText(row, 1));
    selected.SetContext(m_context);
    // Queues a copy, so the receiver runs after this list's own event is finished.
    wxPostEvent(GetEventHandler(), selected);
}

} // namespace wxQZ
