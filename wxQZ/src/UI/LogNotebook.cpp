/*
 * Notebook that brings the page of a log context to the front when a message for it arrives.
 * AddContextPage() ties a context to a page, and OnLogEvent() looks the context up, switches if
 * needed and passes the event on in any case. Messages arrive from Create(), which registers the
 * handler, until the destructor.
 */
#include "wxQZ/UI/LogNotebook.h"

#include "UI/LogViewSupport.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>

namespace wxQZ {

LogNotebook::Page::Page(long context, wxWindow* window, unsigned int index)
    : context(context)
    , window(window)
    , index(index)
{
}

LogNotebook::LogNotebook() = default;

LogNotebook::LogNotebook(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

LogNotebook::~LogNotebook()
{
    Log::UnregisterHandler(this);
}

bool LogNotebook::Create(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    if (!wxNotebook::Create(parent, id, pos, size, style, name))
        return false;
    Bind(wxEVT_LOG_MESSAGE, &LogNotebook::OnLogEvent, this);
    // Registered after binding, so that the first message already finds its handler.
    Log::RegisterHandler(this);
    return true;
}

bool LogNotebook::AddContextPage(
    long context, wxWindow* page, const wxString& title, bool select, int imageId)
{
    // A context has at most one page; a second request changes nothing.
    if (GetContextIterator(context) != m_pages.end())
        return false;
    // Taken before the page is added, so it equals the new page's position: 0 for the first.
    // OnLogEvent() selects by this number, so pages must keep their order.
    const unsigned int index = static_cast<unsigned int>(GetPageCount());
    const wxString text = title.empty() ? Manager<Log>::Get().GetContextName(context) : title;
    if (!AddPage(page, text, select, imageId))
        return false;
    m_pages.emplace_back(context, page, index);
    return true;
}

wxWindow* LogNotebook::GetContextPage(long context)
{
    const auto found = GetContextIterator(context);
    return found == m_pages.end() ? nullptr : found->window;
}

LogNotebook::Pages::iterator LogNotebook::GetContextIterator(long context)
{
    return std::find_if(
        m_pages.begin(), m_pages.end(), [context](const Page& p) { return p.context == context; });
}

void LogNotebook::OnLogEvent(LogEvent& event)
{
    // A negative context belongs to no page, and NO_RAISE asks for the current page to stay in
    // front.
    if (event.GetContext() >= 0 && !(event.GetFlags() & Log::NO_RAISE)) {
        const auto found = GetContextIterator(event.GetContext());
        if (found != m_pages.end() && GetCurrentPage() != found->window)
            SetSelection(found->index);
    }
    PassOn(event);
}

} // namespace wxQZ
