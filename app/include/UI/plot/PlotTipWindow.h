#pragma once

#include <functional>
#include <map>
#include <wx/brush.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/font.h>
#include <wx/popupwin.h>

class wxDC;

// Sent to the owner of a tip when the tip goes (a wxCommandEvent with the tip's id);
// travels on to the owner's parents.
wxDECLARE_EVENT(wxEVT_PLOTTIP_DESTROYED, wxCommandEvent);

// A small pale yellow window of a few lines in a fixed-pitch font, placed where the window it
// belongs to (its owner) says, or else kept at the owner's bottom-left corner. Pointer motion
// over the tip reaches the owner as if the pointer were over the owner at that place. It is a
// pop-up window, not a frame, so showing it never takes the keyboard focus from the owner and
// no window manager moves it. Nothing of the program's stays under it: it goes as soon as a
// menu or another window opens.
//
// Text: lines separated by "\n"; a line may start with font codes followed by "|":
// "<" 7 points, ">" 9 points, "b" bold, "i" italic; other characters are ignored.
//
// A tip is never taller than the screen it is on and stays on it: of a longer text it shows
// the lines that fit, and last a line that says how many more there are.
class PlotTipWindow : public wxPopupWindow {
public:
    // The top-left corner on the screen for a tip of the given size.
    using Placer = std::function<wxPoint(const wxSize& tip)>;
    // How wide (pixels) the tip may be where it is placed.
    using Room = std::function<int()>;
    // The width of a line in the font of its codes.
    using Measure = std::function<int(const wxString& line, const wxString& codes)>;

    // Shows the tip at once unless the text is blank; the creator stores the tip in the
    // field `ownerTip` points to, which the tip clears when it goes. Every new text places
    // the tip anew through `placer`, or at the owner's bottom-left corner without one, and
    // is wrapped to `room` where one is given. `more` as for SetText.
    PlotTipWindow(wxWindow* owner, const wxString& text, PlotTipWindow** ownerTip, Placer placer = Placer(),
        Room room = Room(), long more = 0);
    ~PlotTipWindow() override;

    // Replaces the text, sizes and places the tip; a blank text (or one that measures
    // nothing) destroys it. `more` lines that the text leaves out are counted in its last
    // line, with those that do not fit on the screen.
    void SetText(const wxString& text, long more = 0);
    wxString GetText() const { return m_text; }
    // The text as shown: wrapped to the room there is, cut to the screen.
    wxString GetShownText() const { return m_shown; }
    // The most lines of a tip of `owner` that can ever be seen on its screen, whatever
    // their font: a text need never hold more.
    static long MostLines(const wxWindow* owner);
    // Forgets the owner, then destroys the tip: no event, nothing of the owner touched.
    void Dismiss();
    // Hides the tip and deletes it when the toolkit is idle, as for every top-level
    // window, so a tip may be destroyed from inside its own event handlers.
    bool Destroy() override;

    // The tip's font with the codes applied, set on the context.
    void ApplyFont(wxDC& dc, const wxString& codes) const;
    wxFont LineFont(const wxString& codes) const;

    // Takes the first line off `text` into `line`, with its codes (before the first "|")
    // in `codes`; false when `text` is empty.
    static bool NextLine(wxString& text, wxString& line, wxString& codes);
    // The same for the line that starts at `from`, which moves to the next line: a tip of
    // thousands of lines is read in time linear in it.
    static bool NextLine(const wxString& text, size_t& from, wxString& line, wxString& codes);
    // Widths grow in steps of 25 pixels, so the tip does not twitch while values change.
    static int RoundedWidth(int width);
    // The text with every line wider than `width` broken after its ", " separators, as
    // few times as fit; the pieces keep the line's codes, and those after the first stand
    // under the line's first value (after its first ": ", else after its leading blanks).
    // A piece that is wider on its own stays whole.
    static wxString Wrap(const wxString& text, int width, const Measure& measure);
    // Top-left corner of a tip of `tip` size at the bottom-left of the owner's screen
    // rectangle.
    static wxPoint Placement(const wxRect& ownerOnScreen, const wxSize& tip);
    // The line that ends a tip which leaves `more` lines out.
    static wxString MoreLine(long more);
    // Where a tip of that size wanted at `at` stands so that it stays whole on the screen.
    static wxPoint OnScreen(const wxPoint& at, const wxSize& tip, const wxRect& screen);

private:
    // Ends the tip when a menu or another top-level window opens anywhere in the program.
    class Watch : public wxEventFilter {
    public:
        explicit Watch(PlotTipWindow& tip)
            : m_tip(tip)
        {
        }
        int FilterEvent(wxEvent& event) override;

    private:
        PlotTipWindow& m_tip;
    };

    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnOwnerDestroyed(wxWindowDestroyEvent& event);
    // Stops listening to the owner and forgets it and its field.
    void ForgetOwner();
    // The screen the tip shows on.
    static wxRect ScreenArea(const wxWindow* owner);
    // The height of a line in the font of its codes.
    int LineHeight(const wxString& line, const wxString& codes) const;

    wxString m_text;
    // The text as shown: wrapped to the room there is, cut to the screen.
    wxString m_shown;
    PlotTipWindow** m_ownerTip;
    wxWindow* m_owner;
    Placer m_placer;
    Room m_room;
    wxBrush m_brush;
    // The fonts of the codes met so far: a tip of thousands of lines makes each once.
    mutable std::map<wxString, wxFont> m_fonts;
    bool m_destroying = false;
    Watch m_watch;
    bool m_watching = false;
};
