#pragma once

#include "wxQZ/Export.h"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>
#include <wx/textctrl.h>

namespace wxQZ {

class LogEvent;

// A read-only text view of the log messages of one context (negative: of all), each in
// the colour of its style: 0 black, 1 blue (warnings), 2 red (errors), 3 orange.
// Warnings and errors start with the translated word and ": " unless their flag 1 is
// set; flag 4 leaves the line open. Messages are written on a later turn of the event
// loop, in order, so logging from inside another handler is safe; the messages queued
// together are written together. The oldest lines go once the view holds more than its
// line limit.
class WXQZ_API LogTextCtrl : public wxTextCtrl {
public:
    struct Style {
        Style(int id, const wxTextAttr& attr);
        int id;
        wxTextAttr attr;
    };

    static constexpr long DEFAULT_LINE_LIMIT = 10000;

    LogTextCtrl();
    LogTextCtrl(wxWindow* parent, int id, long context, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxTextCtrlNameStr);
    ~LogTextCtrl() override;

    bool Create(wxWindow* parent, int id, long context, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxTextCtrlNameStr);

    // Defines the styles 0 to 3.
    void Init();
    // Replaces style id, or adds it.
    void SetStyle(int id, wxTextAttr attr);
    using wxTextCtrl::SetStyle;
    // Text appended from now on takes style id (style 0 when id is not defined).
    bool ApplyStyle(int id);

    void SetLineLimit(long lines) { m_lineLimit = lines; }

    void OnLogEvent(LogEvent& event);

private:
    void Append(const LogEvent& event);
    // Writes the lines gathered since the last write, run by run of one style.
    void Flush();
    // How many of the waiting lines lie wholly in what the line limit trims anyway.
    std::size_t TrimmedHead() const;
    const wxTextAttr& StyleOf(int id) const;

    long m_context = -1;
    std::vector<Style> m_styles;
    long m_lineLimit = DEFAULT_LINE_LIMIT;
    // A message given but not yet written. It is made into its line only when written:
    // of a long burst, most are trimmed unseen, from the front (so a deque: the toolkit's
    // strings are copied, never moved).
    struct Waiting {
        int style;
        int type;
        int flags;
        wxString text;
    };
    std::deque<Waiting> m_waiting;
};

} // namespace wxQZ
