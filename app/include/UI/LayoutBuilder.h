#pragma once

#include <map>
#include <vector>
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxButton;
class wxComboBox;
class wxPanel;
class wxScrolledWindow;
class wxStaticText;
class wxWindow;
namespace wxQZ {
class TextCtrl;
}

// Places the rows of the element properties panel at absolute positions in two columns
// of a scrolled window: captions at the left edge, value controls right of them. It binds
// the controls' events to methods of one handler object and keeps a map from parameter
// name to value control; it never reads or writes a parameter. The controls belong to
// the window and outlive the builder.
class LayoutBuilder {
public:
    // The room kept between the end of a caption and its value control.
    static constexpr int CaptionGap = 8;
    // The room kept at the left and right edges of the page.
    static constexpr int Margin = 5;

    // `window` must be a wxScrolledWindow.
    LayoutBuilder(wxPanel* window, double captionWidth, double valueWidth);

    // The caption width at which every one of `captions` is shown whole in `window`.
    static int fittingCaptionWidth(const wxWindow& window, const std::vector<wxString>& captions);
    virtual ~LayoutBuilder();
    LayoutBuilder(const LayoutBuilder&) = delete;
    LayoutBuilder& operator=(const LayoutBuilder&) = delete;

    void setX(int x) { m_x = x; }
    int getX() const { return m_x; }
    void setY(int y) { m_y = y; }
    int getY() const { return m_y; }

    // The handler object and its methods are read when a control is made: set them first.
    void setEventHandler(wxEvtHandler* handler) { m_handler = handler; }
    // Committed edits of text and number boxes, focus loss of combo boxes.
    void setChangeHandler(wxObjectEventFunction f) { m_onChange = f; }
    // Clicks on the "..." file buttons.
    void setBrowseHandler(wxObjectEventFunction f) { m_onBrowse = f; }
    // Selection and Enter in combo boxes.
    void setChoiceHandler(wxObjectEventFunction f) { m_onChoice = f; }
    // Clicks on action buttons.
    void setActionHandler(wxObjectEventFunction f) { m_onAction = f; }

    std::map<wxString, wxWindow*>& getControls() { return m_controls; }

    void addSeparator();
    // A caption on the current row; the row stays for its value control. A caption
    // wider than its column is cut, its unit kept (CaptionText); the whole text is its
    // tool tip.
    wxStaticText* addLabel(const wxString& text);
    wxQZ::TextCtrl* addTextCtrl(const wxString& name);
    wxQZ::TextCtrl* addNumberCtrl(const wxString& name);
    wxComboBox* addComboBox(const wxString& name, const wxArrayString& choices, bool readOnly);
    wxButton* addButton(const wxString& name, const wxString& label);
    // "..." right beside `edit`, which it carries as client data; not in the map.
    wxButton* addFileButton(wxWindow* edit);
    wxStaticText* addValueLabel(const wxString& name);
    // Caption and bold value; returns the value text.
    wxStaticText* addInfoRow(const wxString& caption, const wxString& value);
    // The windows made since the last call, in the order they were made.
    std::vector<wxWindow*> takeMade();
    // Sets the scroll range to cover every child of the window, and rows down to
    // `leastBottom` that have no windows, the value fields stretched to the window's width.
    void finishLayout(int leastBottom = 0);

    // The width of a value field that starts at `x` on a page `pageWidth` wide, with
    // `besideWidth` taken by what stands right of it: up to the page's right margin, and
    // never below `leastWidth`.
    static int stretchedWidth(int pageWidth, int x, int besideWidth, int leastWidth);
    // Lets the value fields and separators of a laid-out page fill its width, the file
    // buttons beside their fields; a field keeps at least its minimum width (a list that
    // of its longest entry), and the scroll range covers what is wider than the page and
    // reaches at least down to `leastBottom`.
    static void stretchValues(wxScrolledWindow& page, int leastBottom = 0);

private:
    static void stretchValues(wxScrolledWindow& page, const std::map<const wxWindow*, wxButton*>& fileButtons,
        int pageWidth, int leastBottom);
    int valueX() const;
    // The window position of the point (x, y) of the whole page.
    wxPoint at(int x, int y) const;
    // Notes a window as made, and gives it back.
    template<class W>
    W* made(W* window);
    void record(const wxString& name, wxWindow* control);
    // Moves the row position below `control`.
    void advance(const wxWindow* control, int gap);
    void bind(wxWindow* control, wxEventType type, wxObjectEventFunction method);
    // The field's committed edits, not its keystrokes, reach the change handler.
    void bindCommit(wxQZ::TextCtrl* control);

    wxPanel* m_window;
    wxScrolledWindow* m_page;
    double m_captionWidth;
    double m_valueWidth;
    int m_x = Margin;
    int m_y = 5;
    wxEvtHandler* m_handler = nullptr;
    wxObjectEventFunction m_onChange = nullptr;
    wxObjectEventFunction m_onBrowse = nullptr;
    wxObjectEventFunction m_onChoice = nullptr;
    wxObjectEventFunction m_onAction = nullptr;
    std::map<wxString, wxWindow*> m_controls;
    std::vector<wxWindow*> m_made;
};
