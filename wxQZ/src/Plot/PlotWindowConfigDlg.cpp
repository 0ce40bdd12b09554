/*
 * Shows a modal dialog for the axis ranges of a plot window and writes the choices back when it is
 * accepted. The same code serves the x, y and y2 axes: an AxisAccess table of member pointers says
 * which plot members belong to an axis, and an AxisInfo holds its controls. FillFrom copies plot
 * to controls through Fill, and ApplyTo copies controls to plot through Apply, so the two must
 * stay mirror images. Text events link a field back to its axis through client data.
 */
#include "wxQZ/Plot/PlotWindowConfigDlg.h"

#include "Plot/PlotFormat.h"
#include "wxQZ/Plot/PlotWindow.h"

#include <cmath>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace wxQZ {

namespace {

// What the dialog reads and writes of one axis of the window.
struct AxisAccess {
    bool PlotWindow::*autoScale;
    int PlotWindow::*selector;
    bool PlotWindow::*log; // null for the x axis
    void (PlotWindow::*getRange)(double&, double&) const;
    void (PlotWindow::*setRange)(double, double);
};

const AxisAccess xAccess { &PlotWindow::m_autoX, &PlotWindow::m_xAutoCurve, nullptr, &PlotWindow::GetXRange,
    &PlotWindow::SetXRange };
const AxisAccess yAccess { &PlotWindow::m_autoY, &PlotWindow::m_yAutoCurve, &PlotWindow::m_logY,
    &PlotWindow::GetYRange, &PlotWindow::SetYRange };
const AxisAccess y2Access { &PlotWindow::m_autoY2, &PlotWindow::m_y2AutoCurve, &PlotWindow::m_logY2,
    &PlotWindow::GetY2Range, &PlotWindow::SetY2Range };

// Loads one axis into its controls. On a log axis the plot keeps its range as powers of ten while
// the fields show plain values, so a stored range of 0 to 3 appears as 1 to 1000.
void Fill(const PlotWindowConfigDlg::AxisInfo& info, const PlotWindow& plot, const AxisAccess& access)
{
    double lo = 0, hi = 0;
    (plot.*access.getRange)(lo, hi);
    // The null test comes first because the x axis has no log member to dereference.
    const bool log = access.log && plot.*access.log;
    if (log) {
        lo = std::pow(10.0, lo);
        hi = std::pow(10.0, hi);
    }
    // Setting a field unchecks "auto scale" on the way, so the box comes last.
    info.fromText->SetValue(FormatNumbers("%.7g", lo));
    info.toText->SetValue(FormatNumbers("%.7g", hi));
    info.autoScaleBox->SetValue(plot.*access.autoScale);
    if (info.logScaleBox)
        info.logScaleBox->SetValue(log);
}

// Stores the controls of one axis in the plot. Bounds that do not parse, such as an empty field,
// do not raise an error but switch the axis to auto scale.
void Apply(const PlotWindowConfigDlg::AxisInfo& info, PlotWindow& plot, const AxisAccess& access)
{
    const bool log = info.logScaleBox && info.logScaleBox->GetValue();
    if (access.log)
        plot.*access.log = log;
    double lo = 0, hi = 0;
    // With the box checked the fields are not parsed at all. ToCDouble expects a decimal point
    // whatever the user's locale is.
    if (info.autoScaleBox->GetValue() || !info.fromText->GetValue().ToCDouble(&lo)
        || !info.toText->GetValue().ToCDouble(&hi)) {
        plot.*access.autoScale = true;
        // Resets the curve selector together with the flag, so that no earlier choice of curve
        // survives.
        plot.*access.selector = -1;
        return;
    }
    if (log) {
        // A logarithm needs a positive argument, so a lower bound of 0 or less becomes 0.00001 and
        // an upper one becomes 1. Entering 0 to 1000 therefore stores -5 to 3.
        lo = std::log10(lo > 0 ? lo : 0.00001);
        hi = std::log10(hi > 0 ? hi : 1);
    }
    (plot.*access.setRange)(lo, hi);
}

} // namespace

// The plot must not be null, as its title is read at once. It also serves as the dialog's parent.
// Cancel leaves it untouched, since nothing is written before ApplyTo.
void ShowPlotWindowConfigDlg(PlotWindow* plot)
{
    wxString title = _("Configure plot ");
    title += plot->m_title.empty() ? wxString("...") : "'" + plot->m_title + "'...";
    PlotWindowConfigDlg dialog(plot, -1, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
        true, "PlotWindowConfigDlg");
    dialog.FillFrom(*plot);
    if (dialog.ShowModal() != wxID_OK)
        return;
    dialog.ApplyTo(*plot);
    plot->Refresh(true);
}

PlotWindowConfigDlg::PlotWindowConfigDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
    const wxSize& size, long style, bool showY2, const wxString& name)
{
    m_xAxis.label = _("x axis");
    m_yAxis.label = _("y axis");
    m_y2Axis.label = _("y2 axis");
    // The window is created here rather than in the base constructor, and it has to exist before
    // child controls can be given to it.
    Create(parent, id, title, pos, size, style | wxWANTS_CHARS, name);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // CreateAxisBox fetches this sizer with GetSizer, so it must be set before the first axis box
    // is made.
    SetSizer(sizer);
    if (const auto* plot = dynamic_cast<const PlotWindow*>(parent)) {
        bool y = false;
        plot->HasCurvesAtY(y, showY2);
    }
    CreateAxisBox(m_xAxis, 0);
    CreateAxisBox(m_yAxis, 1);
    if (showY2)
        CreateAxisBox(m_y2Axis, 1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxALIGN_CENTER, 0);
    buttons->Add(new wxButton(this, wxID_OK, _("Ok")), 1, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 1, wxALL, 5);
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_CANCEL);

    // Text events are command events and climb from the fields through the static boxes to the
    // dialog, so one binding covers every axis. Key events do not climb, so OnKeyDown sees keys
    // sent to the dialog itself.
    Bind(wxEVT_TEXT, &PlotWindowConfigDlg::OnTextEdit, this);
    Bind(wxEVT_TEXT_ENTER, &PlotWindowConfigDlg::OnTextEnter, this);
    Bind(wxEVT_KEY_DOWN, &PlotWindowConfigDlg::OnKeyDown, this);
    sizer->SetSizeHints(this);
}

PlotWindowConfigDlg::~PlotWindowConfigDlg() = default;

// Builds a grid of four columns: the check boxes and spacers fill the first row, the two labelled
// bounds the second. Without a log scale a spacer takes the place of the box, which keeps the
// second row aligned.
void PlotWindowConfigDlg::CreateAxisBox(AxisInfo& info, int withLogScale)
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, info.label);
    GetSizer()->Add(box, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(4, 0, 0);
    box->Add(grid, 0, 0, 0);
    wxWindow* parent = box->GetStaticBox();

    info.autoScaleBox = new wxCheckBox(parent, wxID_ANY, _("auto scale"));
    grid->Add(info.autoScaleBox, 0, wxEXPAND | wxALL, 5);
    if (withLogScale) {
        info.logScaleBox = new wxCheckBox(parent, wxID_ANY, _("log scale"));
        grid->Add(info.logScaleBox, 0, wxEXPAND | wxALL, 5);
    } else {
        grid->Add(0, 0, 1);
    }
    grid->Add(0, 0, 1);
    grid->Add(0, 0, 1);

    const auto field = [&info, parent] {
        auto* text = new wxTextCtrl(
            parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        // The address of the AxisInfo is stored, not a copy, so info must be a member that stays
        // in place as long as the field lives.
        text->SetClientData(&info);
        return text;
    };
    grid->Add(new wxStaticText(parent, wxID_ANY, _("from")), 0, wxEXPAND | wxALL, 5);
    info.fromText = field();
    grid->Add(info.fromText, 1, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(parent, wxID_ANY, _("to")), 0, wxEXPAND | wxALL, 5);
    info.toText = field();
    grid->Add(info.toText, 1, wxEXPAND | wxALL, 5);
}

void PlotWindowConfigDlg::FillFrom(const PlotWindow& plot)
{
    Fill(m_xAxis, plot, xAccess);
    Fill(m_yAxis, plot, yAccess);
    // The y2 controls exist only if the dialog was built with showY2, and the field pointer tells
    // whether they do.
    if (m_y2Axis.fromText)
        Fill(m_y2Axis, plot, y2Access);
}

void PlotWindowConfigDlg::ApplyTo(PlotWindow& plot) const
{
    Apply(m_xAxis, plot, xAccess);
    Apply(m_yAxis, plot, yAccess);
    if (m_y2Axis.fromText)
        Apply(m_y2Axis, plot, y2Access);
}

// Also runs when the program itself calls SetValue on a field, which is why Fill has to set the
// check box afterwards.
void PlotWindowConfigDlg::OnTextEdit(wxCommandEvent& event)
{
    // Typing a bound means a fixed range.
    const auto* field = dynamic_cast<const wxTextCtrl*>(event.GetEventObject());
    if (const auto* info = field ? static_cast<const AxisInfo*>(field->GetClientData()) : nullptr)
        info->autoScaleBox->SetValue(false);
}

void PlotWindowConfigDlg::OnTextEnter(wxCommandEvent&)
{
    Accept();
}

void PlotWindowConfigDlg::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN)
        Accept();
}

void PlotWindowConfigDlg::Accept()
{
    // As the Ok button does, also when the dialog is not shown modally.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

} // namespace wxQZ
