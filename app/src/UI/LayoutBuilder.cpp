/*
 * Places captions and controls row by row on a panel, then fits them to the width of the page.
 * Each add method creates its control at the current position; those for named controls also
 * record it and move down by its height. Labels do not move down, so a caption is added before its
 * control. Handlers must be set before the controls are added, since they are connected at
 * creation, and finishLayout comes last, when the rows are there to be stretched. Positions are
 * counted on the unscrolled page and converted by at.
 */
#include "UI/LayoutBuilder.h"

#include "UI/CaptionText.h"
#include "UI/WheelGuard.h"

#include <algorithm>
#include <map>
#include <memory>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wxQZ/Debug/Debug.h>
#include <wxQZ/UI/DoubleTextCtrlExtension.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

// Below this a text box cuts its text on GTK 3, so the toolkit's best height wins.
constexpr int BoxHeight = 21;

} // namespace

// For a window that does not scroll, m_page is null: at then returns positions unchanged, and
// finishLayout stops before stretching anything.
LayoutBuilder::LayoutBuilder(wxPanel* window, double captionWidth, double valueWidth)
    : m_window(window)
    , m_page(dynamic_cast<wxScrolledWindow*>(window))
    , m_captionWidth(captionWidth)
    , m_valueWidth(valueWidth)
{
}

LayoutBuilder::~LayoutBuilder() = default;

int LayoutBuilder::fittingCaptionWidth(const wxWindow& window, const std::vector<wxString>& captions)
{
    int widest = 0;
    for (const wxString& caption : captions)
        widest = std::max(widest, window.GetTextExtent(caption).x);
    // addLabel takes the same gap off again, so the widest caption just fits: captions of 80 and
    // 120 pixels give 120 + CaptionGap, which leaves 120 for the text.
    return widest + CaptionGap;
}

int LayoutBuilder::valueX() const
{
    return static_cast<int>(m_x + m_captionWidth);
}

wxPoint LayoutBuilder::at(int x, int y) const
{
    // Rows are placed on the whole page, which may show a part of it further down.
    return m_page ? m_page->CalcScrolledPosition(wxPoint(x, y)) : wxPoint(x, y);
}

template<class W>
W* LayoutBuilder::made(W* window)
{
    // The list only notes the windows; their parent window owns and destroys them.
    m_made.push_back(window);
    return window;
}

std::vector<wxWindow*> LayoutBuilder::takeMade()
{
    std::vector<wxWindow*> windows;
    // Swapping empties the list, so the next call returns only windows made after this one.
    windows.swap(m_made);
    return windows;
}

void LayoutBuilder::record(const wxString& name, wxWindow* control)
{
    // A name used twice keeps the later control.
    m_controls[name] = control;
}

void LayoutBuilder::advance(const wxWindow* control, int gap)
{
    // The real height is used, so a control that the platform draws taller pushes the next row
    // further down.
    m_y += control->GetSize().y + gap;
}

void LayoutBuilder::bind(wxWindow* control, wxEventType type, wxObjectEventFunction method)
{
    // Without a handler or a method the control is simply left unconnected.
    if (m_handler && method)
        control->Connect(wxID_ANY, type, method, nullptr, m_handler);
}

void LayoutBuilder::bindCommit(wxQZ::TextCtrl* control)
{
    // Copies are captured instead of the builder, so the connection does not need the builder to
    // stay alive, and a handler set later affects only controls added after that.
    wxEvtHandler* handler = m_handler;
    const wxObjectEventFunction method = m_onChange;
    if (!handler || !method)
        return;
    // The signal belongs to the field, so it dies with it; the handler outlives both.
    control->textChangedSignal().connect([control, handler, method] {
        // The handler expects an ordinary command event, so one is filled in with the field as its
        // source and its current text, and the method is called directly.
        wxCommandEvent event(wxEVT_TEXT, control->GetId());
        event.SetEventObject(control);
        event.SetString(control->GetValue());
        (handler->*method)(event);
    });
}

void LayoutBuilder::addSeparator()
{
    made(new wxStaticLine(m_window, wxID_ANY, at(m_x + 5, m_y),
        wxSize(static_cast<int>(m_x + m_captionWidth + m_valueWidth), 2), wxLI_HORIZONTAL));
    m_y += 10;
}

wxStaticText* LayoutBuilder::addLabel(const wxString& text)
{
    // A caption column narrower than the gap would give a negative width, so the room stops at 0.
    const int room = std::max(static_cast<int>(m_captionWidth) - CaptionGap, 0);
    return made(new CaptionText(m_window, wxGetTranslation(text), at(m_x, m_y), room));
}

wxQZ::TextCtrl* LayoutBuilder::addTextCtrl(const wxString& name)
{
    const int width = static_cast<int>(m_valueWidth);
    auto* ctrl = made(new wxQZ::TextCtrl(m_window, wxID_ANY, wxString(), at(valueX(), m_y),
        wxSize(width, wxDefaultCoord), wxTE_PROCESS_ENTER));
    ctrl->SetSize(width, std::max(BoxHeight, ctrl->GetSize().y));
    // stretchValues reads this minimum as the width below which the field must not shrink.
    ctrl->SetMinSize(wxSize(width, wxDefaultCoord));
    bindCommit(ctrl);
    record(name, ctrl);
    advance(ctrl, 5);
    return ctrl;
}

wxQZ::TextCtrl* LayoutBuilder::addNumberCtrl(const wxString& name)
{
    wxQZ::TextCtrl* ctrl = addTextCtrl(name);
    ctrl->extend(std::make_unique<wxQZ::DoubleTextCtrlExtension>());
    return ctrl;
}

wxComboBox* LayoutBuilder::addComboBox(const wxString& name, const wxArrayString& choices, bool readOnly)
{
    auto* combo = made(new wxComboBox(m_window, wxID_ANY, wxString(), at(valueX(), m_y),
        wxSize(static_cast<int>(m_valueWidth + 18), wxDefaultCoord), choices,
        wxTE_PROCESS_ENTER | (readOnly ? wxCB_READONLY : 0)));
    // A list is never narrower than its longest entry, so that every choice reads whole.
    int longest = 0;
    for (const wxString& choice : choices)
        longest = std::max(longest, combo->GetTextExtent(choice).x);
    const int least = std::max(combo->GetSize().x, combo->GetSizeFromTextSize(longest).x);
    // The minimum also holds later, when stretchValues fits the list to a narrow page; without it
    // the longest entry could be cut again.
    combo->SetMinSize(wxSize(least, wxDefaultCoord));
    combo->SetSize(least, combo->GetSize().y);
    // Picking an entry and pressing Enter go to the choice handler; leaving the field goes to the
    // change handler, so text typed without Enter is noticed too.
    bind(combo, wxEVT_COMBOBOX, m_onChoice);
    bind(combo, wxEVT_TEXT_ENTER, m_onChoice);
    bind(combo, wxEVT_KILL_FOCUS, m_onChange);
    PassWheelOver(*combo);
    record(name, combo);
    advance(combo, 5);
    return combo;
}

wxButton* LayoutBuilder::addButton(const wxString& name, const wxString& label)
{
    auto* button = made(new wxButton(m_window, wxID_ANY, label, at(valueX(), m_y), wxDefaultSize, 0));
    bind(button, wxEVT_BUTTON, m_onAction);
    record(name, button);
    advance(button, 5);
    return button;
}

wxButton* LayoutBuilder::addFileButton(wxWindow* edit)
{
    // This position is already relative to the visible window, so it must not go through at again.
    // GetRight is the last pixel inside: a field at 150 that is 200 wide ends at 349, and the
    // button starts at 350.
    const wxRect beside = edit->GetRect();
    auto* button = made(new wxButton(m_window, wxID_ANY, _("..."), wxPoint(beside.GetRight() + 1, beside.y),
        wxSize(BoxHeight, wxDefaultCoord), wxBU_EXACTFIT));
    const wxSize best = button->GetBestSize();
    button->SetSize(std::max(BoxHeight, best.x), std::max(BoxHeight, best.y));
    // This link from button to field is how stretchValues recognises a file button and keeps it
    // beside its field. Other buttons on the page must therefore carry no client data. The row
    // position does not change, because the field has already moved it on.
    button->SetClientData(edit);
    bind(button, wxEVT_BUTTON, m_onBrowse);
    return button;
}

wxStaticText* LayoutBuilder::addValueLabel(const wxString& name)
{
    auto* label = made(new wxStaticText(m_window, wxID_ANY, wxString(), at(valueX(), m_y), wxDefaultSize, 0));
    record(name, label);
    advance(label, 5);
    return label;
}

wxStaticText* LayoutBuilder::addInfoRow(const wxString& caption, const wxString& value)
{
    made(new wxStaticText(m_window, wxID_ANY, caption, at(m_x, m_y), wxDefaultSize, 0));
    // A value is shown as it is: an "&" in a name is no mnemonic.
    auto* text = made(new wxStaticText(m_window, wxID_ANY, wxString(), at(valueX(), m_y), wxDefaultSize, 0));
    // The label is created empty and filled here because the constructor would treat "&" as a
    // mnemonic mark.
    text->SetLabelText(value);
    text->SetFont(text->GetFont().Bold());
    // The label took its size from the plain font, and the toolkit's best size still
    // answers for it: measured in bold, the whole text fits.
    const wxSize best = text->GetBestSize();
    text->SetSize(std::max(best.x, text->GetTextExtent(value).x), best.y);
    advance(text, 2);
    return text;
}

void LayoutBuilder::finishLayout(int leastBottom)
{
    m_window->Layout();
    WXQZ_ASSERT(m_page, "the rows live in a scrolled window");
    if (!m_page)
        return;
    m_page->SetScrollRate(5, 5);
    stretchValues(*m_page, leastBottom);
}

int LayoutBuilder::stretchedWidth(int pageWidth, int x, int besideWidth, int leastWidth)
{
    // The field gets what the page leaves after the margin, its own start and the button beside
    // it. A page of 400, a start of 150 and 26 for the button give 224 less Margin, unless
    // leastWidth is larger.
    return std::max(leastWidth, pageWidth - Margin - x - besideWidth);
}

void LayoutBuilder::stretchValues(wxScrolledWindow& page, int leastBottom)
{
    // Fields are looked up by address, so both passes can find a field's button without searching
    // the children again.
    std::map<const wxWindow*, wxButton*> fileButtons;
    for (wxWindow* child : page.GetChildren())
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetClientData())
            fileButtons[static_cast<const wxWindow*>(button->GetClientData())] = button;
    // A scroll bar that comes or goes with the new range changes the room: once more then.
    for (int pass = 0; pass < 2; ++pass) {
        const int pageWidth = page.GetClientSize().x;
        stretchValues(page, fileButtons, pageWidth, leastBottom);
        // An unchanged width means the layout has settled. The limit of two passes keeps a scroll
        // bar that appears and disappears in turn from looping forever.
        if (page.GetClientSize().x == pageWidth)
            return;
    }
}

void LayoutBuilder::stretchValues(wxScrolledWindow& page,
    const std::map<const wxWindow*, wxButton*>& fileButtons, int pageWidth, int leastBottom)
{
    int right = 0;
    // The page is at least this high, even if its rows end sooner.
    int bottom = leastBottom;
    for (wxWindow* child : page.GetChildren()) {
        // Children report positions shifted by scrolling; undoing the shift keeps the sizes right
        // when the page is scrolled down.
        wxRect r(page.CalcUnscrolledPosition(child->GetPosition()), child->GetSize());
        const bool field = dynamic_cast<wxTextCtrl*>(child) || dynamic_cast<wxComboBox*>(child);
        if (field || dynamic_cast<wxStaticLine*>(child)) {
            const auto button = fileButtons.find(child);
            const int beside = button == fileButtons.end() ? 0 : button->second->GetSize().x + 1;
            // Separator lines have no least width and may shrink with the page, while fields stop
            // at their minimum.
            r.width = stretchedWidth(pageWidth, r.x, beside, field ? child->GetMinSize().x : 0);
            child->SetSize(r.width, r.height);
            if (button != fileButtons.end())
                button->second->Move(page.CalcScrolledPosition(wxPoint(r.GetRight() + 1, r.y)));
        }
        // A file button comes after its field among the children, so it is met moved.
        right = std::max(right, r.GetRight());
        bottom = std::max(bottom, r.GetBottom());
    }
    // The scroll range covers the furthest right and bottom edges found, so fields held at their
    // minimum width on a narrow page can still be reached by scrolling.
    page.SetVirtualSize(right, bottom);
}
