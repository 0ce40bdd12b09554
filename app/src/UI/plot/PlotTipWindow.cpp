/*
 * Shows a text in a borderless popup beside an owner window, sized to its lines and cut off where
 * the screen ends. Each line may carry font codes before a "|". SetText trims, wraps, measures and
 * cuts the text into m_shown, and OnPaint reads that back with the same line splitting and fonts,
 * so the measured size fits what is drawn. While the tip lives it passes mouse motion to the owner
 * and watches the application's events for a menu or top-level window opening. Destroy hides it at
 * once and leaves deletion to the application, and the destructor then tells the owner, unless
 * Dismiss cut that tie first.
 */
#include "UI/plot/PlotTipWindow.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

wxDEFINE_EVENT(wxEVT_PLOTTIP_DESTROYED, wxCommandEvent);

PlotTipWindow::PlotTipWindow(
    wxWindow* owner, const wxString& text, PlotTipWindow** ownerTip, Placer placer, Room room, long more)
    : m_ownerTip(ownerTip)
    , m_owner(owner)
    , m_placer(std::move(placer))
    , m_room(std::move(room))
    , m_brush(wxColour(255, 255, 200), wxBRUSHSTYLE_SOLID)
    , m_watch(*this)
{
    // OnPaint clears and draws everything through wxAutoBufferedPaintDC, which requires this
    // background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Without a parent: the owner may go before the toolkit deletes a dismissed tip.
    Create(nullptr, wxBORDER_NONE);
    Bind(wxEVT_PAINT, &PlotTipWindow::OnPaint, this);
    Bind(wxEVT_MOTION, &PlotTipWindow::OnMotion, this);
    if (m_owner)
        m_owner->Bind(wxEVT_DESTROY, &PlotTipWindow::OnOwnerDestroyed, this);
    SetFont(wxFont(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    SetText(text, more);
    // An empty text has made SetText call Destroy already. Such a tip is neither shown nor
    // registered as a filter and just waits for its deletion.
    if (!m_destroying) {
        wxEvtHandler::AddFilter(&m_watch);
        m_watching = true;
        Show();
    }
}

PlotTipWindow::~PlotTipWindow()
{
    // m_watch is a member, so it must leave the application's filter list before its memory goes.
    if (m_watching)
        wxEvtHandler::RemoveFilter(&m_watch);
    if (m_owner) {
        // Copies, because ForgetOwner clears both fields before the owner is told.
        wxWindow* owner = m_owner;
        PlotTipWindow** ownerTip = m_ownerTip;
        ForgetOwner();
        wxCommandEvent gone(wxEVT_PLOTTIP_DESTROYED, GetId());
        gone.SetEventObject(this);
        owner->GetEventHandler()->ProcessEvent(gone);
        // The owner's handler may have stored a new tip in its pointer during the event. The
        // comparison leaves that one alone.
        if (ownerTip && *ownerTip == this)
            *ownerTip = nullptr;
    }
}

// Cuts both ways to the owner: its destruction no longer calls into this tip, and the destructor
// neither sends the event nor clears the owner's pointer. Calling it twice does no harm.
void PlotTipWindow::ForgetOwner()
{
    if (m_owner)
        m_owner->Unbind(wxEVT_DESTROY, &PlotTipWindow::OnOwnerDestroyed, this);
    m_owner = nullptr;
    m_ownerTip = nullptr;
}

bool PlotTipWindow::Destroy()
{
    // Set before hiding, so that events raised from here on do not make the filter call Destroy
    // again.
    m_destroying = true;
    Hide();
    if (wxTheApp) {
        // Deletion waits for the application, so SetText, the constructor and the filter can still
        // touch members after calling Destroy. A second call finds the tip already scheduled.
        if (!wxTheApp->IsScheduledForDestruction(this))
            wxTheApp->ScheduleForDestruction(this);
        return true;
    }
    return wxPopupWindow::Destroy();
}

void PlotTipWindow::Dismiss()
{
    ForgetOwner();
    Destroy();
}

int PlotTipWindow::Watch::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // The show event also comes when a window is hidden, hence the IsShown test. Popups are no
    // top-level windows, so the tip's own Show does not close it.
    bool opens = type == wxEVT_MENU_OPEN;
    if (type == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown())
        opens = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject()) != nullptr;
    // The filter stays registered until the tip is deleted: the toolkit walks its filters
    // while this runs.
    if (opens && !m_tip.m_destroying)
        m_tip.Destroy();
    // The event goes on to its normal handlers whatever happened to the tip.
    return Event_Skip;
}

void PlotTipWindow::OnOwnerDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // A child of the owner going says nothing about the owner.
    if (event.GetEventObject() != m_owner)
        return;
    // Dismiss rather than Destroy: the owner is going, so no event may be sent to it later nor its
    // pointer written.
    Dismiss();
}

// Codes apply from left to right, so of two sizes the last wins: "b<" is bold at 7 points, "<>"
// ends at 9. Fonts are kept per code string and start from the window's font at first use, so
// SetFont has to come before any measuring.
wxFont PlotTipWindow::LineFont(const wxString& codes) const
{
    if (const auto made = m_fonts.find(codes); made != m_fonts.end())
        return made->second;
    wxFont font = GetFont();
    for (wxUniChar code : codes) {
        if (code == '<')
            font.SetPointSize(7);
        else if (code == '>')
            font.SetPointSize(9);
        else if (code == 'b')
            font.SetWeight(wxFONTWEIGHT_BOLD);
        else if (code == 'i')
            font.SetStyle(wxFONTSTYLE_ITALIC);
        // Anything else is no code and leaves the font as it is.
    }
    m_fonts[codes] = font;
    return font;
}

void PlotTipWindow::ApplyFont(wxDC& dc, const wxString& codes) const
{
    dc.SetFont(LineFont(codes));
}

bool PlotTipWindow::NextLine(wxString& text, wxString& line, wxString& codes)
{
    size_t from = 0;
    const bool read = NextLine(text, from, line, codes);
    text.erase(0, from);
    return read;
}

// Reads the line at `from` and moves `from` past its line break. Only the first bar separates
// codes: "b|x|y" gives codes "b" and text "x|y". An empty line in the middle counts as a line, but
// a break at the very end adds none.
bool PlotTipWindow::NextLine(const wxString& text, size_t& from, wxString& line, wxString& codes)
{
    line.clear();
    codes.clear();
    if (from >= text.size())
        return false;
    const size_t end = text.find('\n', from);
    if (end == wxString::npos) {
        line = text.substr(from);
        from = text.size();
    } else {
        line = text.substr(from, end - from);
        from = end + 1;
    }
    const size_t bar = line.find('|');
    if (bar != wxString::npos) {
        codes = line.substr(0, bar);
        line = line.substr(bar + 1);
    }
    return true;
}

// Rounds up to a multiple of 25: 1 and 25 give 25, 26 gives 50, and 0 stays 0.
int PlotTipWindow::RoundedWidth(int width)
{
    return (width + 24) / 25 * 25;
}

// Fills lines greedily, breaking after commas. A line without ", " or a single part wider than
// `width` stays too wide.
wxString PlotTipWindow::Wrap(const wxString& text, int width, const Measure& measure)
{
    static const wxString Separator = ", ";
    wxString wrapped;
    size_t from = 0;
    wxString line, codes;
    bool first = true;
    const auto add = [&](const wxString& piece, const wxString& pieceCodes) {
        if (!first)
            wrapped += "\n";
        first = false;
        // A "|" in the text keeps the bar before it that says it is no code.
        wrapped += pieceCodes.empty() && piece.find('|') == wxString::npos ? piece : pieceCodes + "|" + piece;
    };
    while (NextLine(text, from, line, codes)) {
        if (measure(line, codes) <= width || line.find(Separator) == wxString::npos) {
            add(line, codes);
            continue;
        }
        const size_t colon = line.find(": ");
        const size_t firstSeparator = line.find(Separator);
        size_t indent = line.find_first_not_of(' ');
        // Continued lines start under the first value: "Modes: 1, 2, 3" indents by 5 + 2 = 7
        // blanks. Without such a heading they repeat the line's own indentation.
        if (colon != wxString::npos && colon < firstSeparator)
            indent = colon + 2;
        const wxString blanks(' ', indent == wxString::npos ? 0 : indent);
        wxString piece;
        size_t start = 0;
        while (start < line.size()) {
            const size_t at = line.find(Separator, start);
            // The comma stays with its part; the blank after it is skipped and put back when parts
            // are joined.
            const size_t end = at == wxString::npos ? line.size() : at + 1;
            const wxString part = line.substr(start, end - start);
            start = at == wxString::npos ? line.size() : at + Separator.size();
            if (piece.empty()) {
                piece = part;
            } else if (measure(piece + " " + part, codes) <= width) {
                piece += " " + part;
            } else {
                add(piece, codes);
                piece = blanks + part;
            }
        }
        add(piece, codes);
    }
    return wrapped;
}

wxPoint PlotTipWindow::Placement(const wxRect& ownerOnScreen, const wxSize& tip)
{
    // At the owner's lower left, leaving its last pixel row free: an owner at y 200 of height 300
    // and a tip of height 40 give y 459.
    return wxPoint(ownerOnScreen.x, ownerOnScreen.y + ownerOnScreen.height - tip.y - 1);
}

wxString PlotTipWindow::MoreLine(long more)
{
    return "i|" + wxString::Format(wxPLURAL("... %ld more line", "... %ld more lines", more), more);
}

wxRect PlotTipWindow::ScreenArea(const wxWindow* owner)
{
    const int display = owner ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    return area.height > 0 ? area : wxRect(wxPoint(0, 0), wxGetDisplaySize());
}

wxPoint PlotTipWindow::OnScreen(const wxPoint& at, const wxSize& tip, const wxRect& screen)
{
    // GetRight and GetBottom are inclusive, hence the + 1. The inner max keeps the upper limit
    // from falling below the lower one, which std::clamp does not allow; a tip larger than the
    // screen therefore starts at its left or top edge.
    return wxPoint(std::clamp(at.x, screen.x, std::max(screen.x, screen.GetRight() + 1 - tip.x)),
        std::clamp(at.y, screen.y, std::max(screen.y, screen.GetBottom() + 1 - tip.y)));
}

long PlotTipWindow::MostLines(const wxWindow* owner)
{
    // The smallest font of the codes has the lowest lines.
    const wxFont smallest(7, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    wxScreenDC screen;
    screen.SetFont(smallest);
    wxCoord w = 0, h = 0, descent = 0;
    screen.GetTextExtent("Xg", &w, &h, &descent);
    // One more for a line cut by the screen's end: 1080 pixels at 12 a line give 91. The max
    // avoids a division by zero.
    return ScreenArea(owner).height / std::max(1, h + descent) + 1;
}

int PlotTipWindow::LineHeight(const wxString& line, const wxString& codes) const
{
    const wxFont font = LineFont(codes);
    int w = 0, h = 0, descent = 0;
    GetTextExtent(line, &w, &h, &descent, nullptr, &font);
    // The same sum as OnPaint's step from line to line; if they differed, the window's height
    // would no longer match its lines.
    return h + descent;
}

void PlotTipWindow::SetText(const wxString& text, long more)
{
    m_text = text;
    m_text.Trim(true).Trim(false);
    if (m_text.empty()) {
        Destroy();
        return;
    }
    const Measure measure = [this](const wxString& line, const wxString& codes) {
        const wxFont font = LineFont(codes);
        int w = 0, h = 0;
        GetTextExtent(line, &w, &h, nullptr, nullptr, &font);
        return w;
    };
    const int room = m_room ? m_room() : std::numeric_limits<int>::max();
    // Line by line as far as the screen goes: a text of a hundred thousand lines costs
    // what is shown of it. Where the text goes on, room is kept for the line that says how
    // much more there is.
    const wxRect area = ScreenArea(m_owner ? m_owner : this);
    const int screen = area.height;
    const wxString moreCodes = "i";
    const int moreHeight = LineHeight(MoreLine(more).AfterFirst('|'), moreCodes);
    m_shown.clear();
    int widest = 0;
    int total = 0;
    // Starts from the lines the caller left out itself and grows by those cut here.
    long left = more;
    size_t from = 0;
    wxString line, codes;
    while (from < m_text.size()) {
        const size_t start = from;
        const size_t end = std::min(m_text.find('\n', start), m_text.size());
        from = end + 1;
        const wxString whole = m_text.substr(start, end - start);
        const wxString shown = m_room ? Wrap(whole, room, measure) : whole;
        int height = 0, width = 0;
        size_t piece = 0;
        while (NextLine(shown, piece, line, codes)) {
            height += LineHeight(line, codes);
            width = std::max(width, measure(line, codes));
        }
        const bool last = from >= m_text.size();
        // The first line is taken even if it is too tall. With a screen of 100, lines of 12 and
        // `more` 0, ten lines stop at the eighth, as 84 + 12 + 12 > 100, while a text of just
        // eight fits, its last needing no reserve.
        if (!m_shown.empty() && total + height + (last && more == 0 ? 0 : moreHeight) > screen) {
            // Counts lines of the source text, not wrapped pieces: stopping at the eighth of ten
            // finds two breaks, plus one gives 3.
            left += static_cast<long>(m_text.Mid(start).Freq('\n')) + 1;
            break;
        }
        m_shown += (m_shown.empty() ? "" : "\n") + shown;
        total += height;
        widest = std::max(widest, width);
    }
    if (left > 0) {
        const wxString moreLine = MoreLine(left);
        m_shown += "\n" + moreLine;
        total += moreHeight;
        widest = std::max(widest, measure(moreLine.AfterFirst('|'), moreCodes));
    }
    // Codes without text, such as "b|", have no width and leave nothing to show.
    if (widest == 0 || total == 0) {
        Destroy();
        return;
    }
    // The steps of width give way to the room there is.
    const wxSize size(widest <= room ? std::min(RoundedWidth(widest), room) : RoundedWidth(widest), total);
    // Has to precede the placement, which works from GetSize. With a room of 140, a widest line of
    // 130 gives 140 instead of 150, and an unbreakable one of 160 gives 175.
    SetClientSize(size);
    Refresh();
    // Wherever it is placed, the tip stays on the screen: its last line is the one that says
    // how much more there is.
    if (m_owner)
        Move(OnScreen(m_placer ? m_placer(GetSize()) : Placement(m_owner->GetScreenRect(), GetSize()), GetSize(), area));
}

void PlotTipWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetBackground(m_brush);
    dc.Clear();
    size_t from = 0;
    wxString line, codes;
    int y = 0;
    // Lines below the window are not seen: a tip taller than the screen shows its top.
    const int bottom = GetClientSize().y;
    while (y < bottom && NextLine(m_shown, from, line, codes)) {
        ApplyFont(dc, codes);
        wxCoord w = 0, h = 0, descent = 0;
        dc.GetTextExtent(line, &w, &h, &descent);
        dc.DrawText(line, 0, y);
        y += h + descent;
    }
}

void PlotTipWindow::OnMotion(wxMouseEvent& event)
{
    if (!m_owner)
        return;
    // Goes through screen coordinates, since tip and owner share no parent. The owner's handler
    // then sees the pointer as if the tip were not in the way.
    const wxPoint onOwner = m_owner->ScreenToClient(ClientToScreen(event.GetPosition()));
    event.SetPosition(onOwner);
    m_owner->GetEventHandler()->ProcessEvent(event);
}
