/*
 * Lets the user fix the bounds and choose the log scale of a chart's axes in a modal dialog with
 * one panel per axis. The dialog builds its panels from the window's x-axes and then its y-axes.
 * After OK, Run checks the panels first and applies them only when none objects, so a rejected
 * entry leaves the axes as they were. The panels keep plain pointers to the axes, which must
 * outlive the dialog.
 */
#include "wxgChart/wxgChartSetupDlg.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartWindow.h"
#include "wxgChart/wxgText.h"

#include <cmath>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

namespace wxgChart {

namespace {

// The whole text a finite number, read with a decimal point whatever the locale.
bool ParseBound(const wxString& text, double& value)
{
    // Parsed into a local first, so the caller's value is untouched when the text is refused.
    double v = 0;
    if (!text.ToCDouble(&v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

wxgChartSetupAxisPanel::wxgChartSetupAxisPanel(wxWindow* parent, const wxString& caption, wxgAxisLayer* axis)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
    , m_caption(caption)
    , m_axis(axis)
{
    auto* boxSizer = new wxStaticBoxSizer(wxVERTICAL, this, caption);
    m_box = boxSizer->GetStaticBox();
    m_c_log = new wxCheckBox(m_box, wxID_ANY, _("log-scale"));
    m_c_log->SetValue(axis->IsLogScale());
    // NaN from GetRange marks a bound that is not fixed, and its box starts unticked. The fields
    // take their numbers from GetAutoRange instead.
    double userMin = NAN, userMax = NAN, shownMin = NAN, shownMax = NAN;
    axis->GetRange(userMin, userMax);
    axis->GetAutoRange(shownMin, shownMax);
    m_c_scale_min = new wxCheckBox(m_box, wxID_ANY, _("min."));
    m_c_scale_min->SetValue(!std::isnan(userMin));
    m_c_min = new wxTextCtrl(m_box, wxID_ANY, FormatNumber("%.7g", shownMin));
    m_c_scale_max = new wxCheckBox(m_box, wxID_ANY, _("max."));
    m_c_scale_max->SetValue(!std::isnan(userMax));
    m_c_max = new wxTextCtrl(m_box, wxID_ANY, FormatNumber("%.7g", shownMax));

    auto* bounds = new wxBoxSizer(wxHORIZONTAL);
    bounds->Add(m_c_scale_min, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    bounds->Add(m_c_min, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    bounds->Add(m_c_scale_max, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    bounds->Add(m_c_max, 1, wxALIGN_CENTER_VERTICAL);
    boxSizer->Add(m_c_log, 0, wxALL, 5);
    boxSizer->Add(bounds, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(boxSizer);

    // Text events travel up from both fields to the panel. Binding comes last, so the initial
    // texts cannot tick a box.
    Bind(wxEVT_TEXT, &wxgChartSetupAxisPanel::OnText, this);
}

void wxgChartSetupAxisPanel::OnText(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_c_min)
        m_c_scale_min->SetValue(true);
    else if (event.GetEventObject() == m_c_max)
        m_c_scale_max->SetValue(true);
}

// Only ticked bounds are tested, since Apply ignores the text of the others. The first bad one
// gets the focus and ends the check, so the user sees one message at a time.
bool wxgChartSetupAxisPanel::Check()
{
    struct Bound {
        wxTextCtrl* field;
        wxCheckBox* fixed;
        wxString message;
    };
    const Bound bounds[] = {
        { m_c_min, m_c_scale_min, _("invalid min.-value for axis '%s'") },
        { m_c_max, m_c_scale_max, _("invalid max.-value for axis '%s'") },
    };
    for (const Bound& b : bounds) {
        double v = 0;
        if (b.fixed->GetValue() && !ParseBound(b.field->GetValue(), v)) {
            b.field->SelectAll();
            b.field->SetFocus();
            wxMessageBox(wxString::Format(b.message, m_caption), _("Plot setup error"), wxOK | wxICON_ERROR,
                wxGetTopLevelParent(this));
            return false;
        }
    }
    return true;
}

// An unticked bound is passed as NaN, which leaves it automatic: a ticked min. of 2.5 with max.
// unticked gives SetRange(2.5, NaN).
void wxgChartSetupAxisPanel::Apply()
{
    double min = NAN, max = NAN;
    if (!m_c_scale_min->GetValue() || !ParseBound(m_c_min->GetValue(), min))
        min = NAN;
    if (!m_c_scale_max->GetValue() || !ParseBound(m_c_max->GetValue(), max))
        max = NAN;
    m_axis->SetRange(min, max);
    m_axis->SetLogScale(m_c_log->GetValue());
}

namespace {

// A name 'Run' gives "Setup plot 'Run' ..."; with neither name nor window title the quotes are
// left out too.
wxString DialogTitle(wxgChartWindow* window, wxString name)
{
    if (name.empty())
        name = window->GetTitle();
    if (!name.empty())
        name = "'" + name + "' ";
    return wxString::Format(_("Setup plot %s..."), name);
}

} // namespace

wxgChartSetupDlg::wxgChartSetupDlg(wxgChartWindow* window, wxString name, wxgAxisLayer*)
    : wxDialog(wxGetTopLevelParent(window), wxID_ANY, DialogTitle(window, name))
    , m_window(window)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto addPanels = [&](long count, bool xAxes, const wxString& format) {
        for (long i = 0; i < count; ++i) {
            wxgAxisLayer* axis = xAxes ? window->GetXAxis(i) : window->GetYAxis(i);
            // The index counts from 0 and the caption from 1, so the first x-axis labelled Time
            // reads "1. x-axis: Time". The cast matches the %d in the format.
            wxString caption = wxString::Format(format, static_cast<int>(i + 1));
            if (!axis->Label().IsEmpty())
                caption += ": " + axis->Label().m_text;
            auto* panel = new wxgChartSetupAxisPanel(this, caption, axis);
            sizer->Add(panel, 1, wxEXPAND | wxALL, 5);
            m_panels.push_back(panel);
        }
    };
    addPanels(window->GetXAxisCount(), true, _("%d. x-axis"));
    addPanels(window->GetYAxisCount(), false, _("%d. y-axis"));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxALL, 5);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}

bool wxgChartSetupDlg::Run()
{
    // A failed check shows the same dialog again with the entries still in place; only Cancel or a
    // complete pass leaves the loop.
    for (;;) {
        if (ShowModal() != wxID_OK)
            return false;
        bool passed = true;
        for (wxgChartSetupAxisPanel* panel : m_panels) {
            if (!panel->Check()) {
                passed = false;
                break;
            }
        }
        if (!passed)
            continue;
        for (wxgChartSetupAxisPanel* panel : m_panels)
            panel->Apply();
        return true;
    }
}

} // namespace wxgChart
