#include "wxQZ/UI/LogTextCtrl.h"

#include "UI/LogViewSupport.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>
#include <wx/font.h>
#include <wx/fontenc.h>

namespace wxQZ {

LogTextCtrl::Style::Style(int id, const wxTextAttr& attr)
    : id(id)
    , attr(attr)
{
}

LogTextCtrl::LogTextCtrl()
{
    Init();
}

LogTextCtrl::LogTextCtrl(wxWindow* parent, int id, long context, const wxPoint& pos, const wxSize& size,
    long style, const wxString& name)
{
    Init();
    Create(parent, id, context, pos, size, style, name);
}

LogTextCtrl::~LogTextCtrl()
{
    Log::UnregisterHandler(this);
}

bool LogTextCtrl::Create(wxWindow* parent, int id, long context, const wxPoint& pos, const wxSize& size,
    long style, const wxString& name)
{
    m_context = context;
    if (!wxTextCtrl::Create(parent, id, wxEmptyString, pos, size, style | wxTE_MULTILINE | wxTE_READONLY,
            wxDefaultValidator, name))
        return false;
    wxFont font = GetFont();
    font.SetEncoding(wxFONTENCODING_SYSTEM);
    SetFont(font);
    Bind(wxEVT_LOG_MESSAGE, &LogTextCtrl::OnLogEvent, this);
    Bind(wxEVT_LOG_CLEAR, &LogTextCtrl::OnLogEvent, this);
    Log::RegisterHandler(this);
    return true;
}

void LogTextCtrl::Init()
{
    for (int id = Log::STYLE_NORMAL; id <= Log::STYLE_ORANGE; ++id)
        SetStyle(id, wxTextAttr(LogStyleColour(id)));
}

void LogTextCtrl::SetStyle(int id, wxTextAttr attr)
{
    const auto found
        = std::find_if(m_styles.begin(), m_styles.end(), [id](const Style& s) { return s.id == id; });
    if (found != m_styles.end())
        found->attr = attr;
    else
        m_styles.emplace_back(id, attr);
}

const wxTextAttr& LogTextCtrl::StyleOf(int id) const
{
    const auto found
        = std::find_if(m_styles.begin(), m_styles.end(), [id](const Style& s) { return s.id == id; });
    if (found != m_styles.end())
        return found->attr;
    return std::find_if(m_styles.begin(), m_styles.end(), [](const Style& s) { return s.id == 0; })->attr;
}

bool LogTextCtrl::ApplyStyle(int id)
{
    return SetDefaultStyle(StyleOf(id));
}

void LogTextCtrl::OnLogEvent(LogEvent& event)
{
    if (!ShowsContext(m_context, event.GetContext())) {
        PassOn(event);
        return;
    }
    // Bound to the log's messages and clears only.
    if (event.GetEventType() == wxEVT_LOG_CLEAR) {
        m_waiting.clear();
        Clear();
    } else {
        Append(event);
    }
}

void LogTextCtrl::Append(const LogEvent& event)
{
    // The lines of a burst (loading a long document writes one per element) are written
    // together once the messages queued with them are through: written, trimmed and
    // scrolled to one at a time, they would hold the program up longer than the load.
    if (m_waiting.empty())
        CallAfter(&LogTextCtrl::Flush);
    // One copy of the text: the toolkit's strings are copied, never moved.
    wxString text = event.GetString();
    m_waiting.push_back({ event.GetStyle(), event.GetType(), event.GetFlags(), wxString() });
    m_waiting.back().text.swap(text);
    // A burst holds no more than about twice the lines the view keeps.
    if (m_waiting.size() > 2 * static_cast<std::size_t>(std::max(m_lineLimit, 0L)) + 2)
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(TrimmedHead()));
}

std::size_t LogTextCtrl::TrimmedHead() const
{
    // The kept lines begin after the (limit + 1)-th line end from the back: the entries
    // before the one holding it would only be written to be removed again.
    const std::size_t ends = static_cast<std::size_t>(std::max(m_lineLimit, 0L)) + 1;
    std::size_t counted = 0;
    for (std::size_t i = m_waiting.size(); i-- > 0;) {
        counted += LineEndsIn(m_waiting[i].text, m_waiting[i].flags);
        if (counted >= ends)
            return i;
    }
    return 0;
}

void LogTextCtrl::Flush()
{
    if (m_waiting.empty())
        return;
    // A burst longer than the limit (10^5 elements loaded write a line each) is written
    // from where the kept lines begin.
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(TrimmedHead()));
    for (std::size_t i = 0; i < m_waiting.size();) {
        const int style = m_waiting[i].style;
        wxString run;
        for (; i < m_waiting.size() && m_waiting[i].style == style; ++i)
            run += LogLine(m_waiting[i].type, m_waiting[i].text, m_waiting[i].flags);
        ApplyStyle(style);
        AppendText(run);
    }
    const Waiting& last = m_waiting.back();
    const bool closed = EndsLine(last.flags) || last.text.EndsWith("\n");
    m_waiting.clear();
    const int excess = GetNumberOfLines() - static_cast<int>(m_lineLimit) - (closed ? 1 : 0);
    if (excess > 0)
        Remove(0, XYToPosition(0, excess));
    SetInsertionPointEnd();
    ShowPosition(GetLastPosition());
    ApplyStyle(Log::STYLE_NORMAL);
}

} // namespace wxQZ
