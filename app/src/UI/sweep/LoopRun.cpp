// The sweep run of the sweep panel.
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/ABCDNames.h"
#include "ResonaraElements/ABCDCavity.h"
#include "UI/Abandon.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/ShownName.h"
#include "UI/Wavelength2Colour.h"
#include "UI/plot/PlotWindow.h"
#include "UI/sweep/LoopBeam.h"
#include "UI/sweep/LoopFunctions.h"
#include "UI/sweep/LoopPlotCurve.h"
#include "UI/sweep/LoopRowEvaluator.h"
#include "UI/sweep/PnlLoopParam.h"
#include "UI/sweep/SweepSteps.h"
#include "file/ABCDFileManager.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Prompt.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgLegendLayer.h>
#include <wxgChart/wxgZeroLineLayer.h>

namespace {

void LogError(const wxString& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, text, 0, -1);
}

// The steps of a run that share a fate (some cavity had no eigenmode, the step went
// beyond the bound): a sweep across such a region is told in one line, not in one per
// step.
struct StepTally {
    long count = 0;
    double first = 0;
    double last = 0;

    void Add(double value)
    {
        if (count++ == 0)
            first = value;
        last = value;
    }
};

// Red for a field that does not hold what the run needs, white once it does.
bool Checked(wxTextCtrl* field, bool ok)
{
    field->SetBackgroundColour(ok ? *wxWHITE : *wxRED);
    field->Refresh();
    return ok;
}

// Whether a parameter's layout entry declares a variable of a group: one in its "vars",
// also where a captioned sub-group there holds it.
bool IsGroupVariable(const TiXmlElement& layout)
{
    for (const TiXmlNode* node = layout.Parent(); node; node = node->Parent())
        if (node->ValueStr() == ABCD::LAYOUT_VARS)
            return true;
    return false;
}

// Whether an element the run uses is still part of its document (events may have run).
bool StillThere(const ABCDFile& file, const ABCD::Element* element)
{
    return !element || element == &file || file.IsValidChild(element);
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes AttributesOf(const TiXmlElement& node)
{
    Attributes attributes;
    for (const TiXmlAttribute* a = node.FirstAttribute(); a; a = a->Next())
        attributes.emplace_back(a->NameTStr(), a->ValueStr());
    return attributes;
}

// Gives the node exactly these attributes, in this order; a node that has them already
// is left alone.
void SetAttributes(TiXmlElement& node, const Attributes& attributes)
{
    if (AttributesOf(node) == attributes)
        return;
    while (const TiXmlAttribute* first = node.FirstAttribute())
        node.RemoveAttribute(first->NameTStr());
    for (const auto& [name, value] : attributes)
        node.SetAttribute(name, value);
}

// The swept element (and, for a group, every element inside it) holds step values only
// while this lives. Reading parameters writes the defaults of absent ones into the
// nodes, so afterwards every node gets back exactly the attributes it had: the old text
// of the swept parameter, and no attribute where there was none, so a layout default
// applies as before and the saved file is the same. The document lock taken before this
// goes after it, so the restore is collected with the steps and no change is announced.
class ParameterRestore {
public:
    ParameterRestore(ABCDFile& file, ABCD::Element* element)
        : m_file(file)
        , m_element(element)
    {
        Remember(element);
    }
    ~ParameterRestore()
    {
        if (!StillThere(m_file, m_element))
            return;
        Rewrite();
        m_element->UpdateParameter();
        Rewrite();
        if (m_element != &m_file)
            m_element->Modify(0);
    }
    ParameterRestore(const ParameterRestore&) = delete;
    ParameterRestore& operator=(const ParameterRestore&) = delete;

private:
    void Remember(ABCD::Element* element)
    {
        if (const TiXmlElement* node = element->GetParameter())
            m_nodes.emplace_back(element, AttributesOf(*node));
        if (const auto* group = dynamic_cast<const ABCD::Group*>(element))
            for (ABCD::Element* child : group->elements())
                Remember(child);
    }
    void Rewrite()
    {
        for (const auto& [element, attributes] : m_nodes)
            if (StillThere(m_file, element))
                if (TiXmlElement* node = element->GetParameter())
                    SetAttributes(*node, attributes);
    }

    ABCDFile& m_file;
    ABCD::Element* m_element;
    std::vector<std::pair<ABCD::Element*, Attributes>> m_nodes;
};

// The curves of one run: per sub-beam index one curve, or a sagittal and a dashed
// tangential one, made when the index first yields a value. A sub-beam that appears
// later has gaps before; one that is missing in a step leaves a gap there.
class SweepCurves {
public:
    SweepCurves(wxgChart::PlotWindow& plot, const SweepSteps& steps, size_t passes)
        : m_plot(plot)
        , m_steps(steps)
        , m_passes(passes)
    {
    }

    // Whether the curves of a step of `subBeams` sub-beams fit in the bound, with those
    // made already: each sub-beam index may have a curve per pass. Asked before any curve
    // of the step is made.
    bool Fit(unsigned subBeams)
    {
        m_needed = std::max(m_needed, static_cast<std::size_t>(subBeams) * m_passes);
        return CurvesFit(m_steps.count, m_needed);
    }
    std::size_t Needed() const { return m_needed; }

    // The curve of a sub-beam and pass, made in its colour when new.
    LoopPlotCurve* Get(unsigned index, size_t pass, const ABCD::Beam::Params& beam)
    {
        std::vector<LoopPlotCurve*>& curves = m_curves[pass];
        if (index < curves.size() && curves[index])
            return curves[index];
        auto* curve = new LoopPlotCurve(m_steps.start, m_steps.Step(), m_steps.count);
        if (curves.size() <= index)
            curves.resize(index + 1, nullptr);
        curves[index] = curve;
        m_plot.DoAddLayer(curve, 0);
        curve->LineStyle().SetColor(beam.colour.IsOk() ? beam.colour : Wavelength2Colour(beam.wavelength));
        if (m_passes == 2) {
            if (pass == 1)
                curve->LineStyle().SetStyle(wxgChart::wxgLineStyle::Dashed);
            if (index == 0)
                curve->SetTitle(pass == 0 ? "sag." : "tan.");
        }
        return curve;
    }

private:
    wxgChart::PlotWindow& m_plot;
    SweepSteps m_steps;
    size_t m_passes;
    std::vector<LoopPlotCurve*> m_curves[2];
    std::size_t m_needed = 0;
};

} // namespace

void PnlLoopParam::OnRun(wxCommandEvent&)
{
    Sweep(Start::User);
}

void PnlLoopParam::Sweep(Start start)
{
    // A run started from the events that a running one lets through does nothing.
    if (m_running)
        return;
    m_running = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running { m_running };

    const int row = m_function->GetSelection();
    if (row < 0 || static_cast<size_t>(row) >= LoopFunctionCount)
        return;
    const LoopFunction& function = LoopFunctions[row];

    m_plot->SetYLabel(function.caption);
    m_plot->ClearDataLayers();
    if (m_plot->GetCentreTextLayer())
        m_plot->SetCentreText(wxString());
    if (row <= 1) {
        if (!m_zeroLine) {
            m_zeroLine = new wxgChart::wxgZeroLineLayer(m_plot->GetYAxisLayer(), 1.0);
            m_plot->DoAddLayer(m_zeroLine, 0);
        }
    } else if (m_zeroLine) {
        m_plot->RemoveLayer(m_zeroLine);
        m_zeroLine = nullptr;
    }
    if (function.plotSagAndTan) {
        if (!m_legend) {
            m_legend = new wxgChart::wxgLegendLayer(0x480);
            m_plot->DoAddLayer(m_legend, 0);
        }
    } else if (m_legend) {
        m_plot->RemoveLayer(m_legend);
        m_legend = nullptr;
    }

    SweepSteps steps;
    m_rangeRun = RangeTexts();
    if (!Checked(m_startCtrl, m_startCtrl->GetValue().ToCDouble(&steps.start))
        || !Checked(m_stopCtrl, m_stopCtrl->GetValue().ToCDouble(&steps.end))
        || !Checked(m_stepsCtrl,
            m_stepsCtrl->GetValue().ToLong(&steps.count, 10) && steps.count > 0)) {
        m_plot->Redraw();
        return;
    }

    ABCD::Element* element = m_paramCombo->GetSelectedElement();
    const std::string parameter = m_paramCombo->GetSelectedParameter().utf8_string();
    if (!m_file || parameter.empty() || !StillThere(*m_file, element)) {
        m_plot->Redraw();
        return;
    }
    ABCDFile& file = *m_file;
    ABCD::Element* target = element ? element : &file;

    wxString label;
    const TiXmlElement* layout = target->GetParameterLayout(parameter);
    if (const char* caption = layout ? layout->Attribute("caption") : nullptr)
        label = wxString::FromUTF8(caption);
    label.Replace("(", "[");
    label.Replace(")", "]");
    if (m_plot->GetXAxisCount() > 0) {
        m_plot->GetXAxis(0)->Label().m_text = label;
        m_plot->GetXAxis(0)->SetRange(steps.start, steps.end);
    }

    const wxQZ::AppInfo& info = wxQZ::Manager<wxQZ::AppInfo>::Get();
    m_plot->m_asciiHeader = "PROGRAM: " + info.getNameAndVersion(2, false) + "\n"
        + "BUILD: " + info.getVersionDate() + "\n" + "PLOT: Loop vs. parameter '"
        + wxString::FromUTF8(parameter) + "'\n" + "ELEMENT: "
        + (element && element->GetConstructor() ? wxString::FromUTF8(element->GetConstructor()->GetCaption())
                                                : _("<file>"))
        + "\n";

    LoopRowEvaluator evaluator(function);
    if (!evaluator.IsCompiled()) {
        LogError(wxString::Format(_("unable to compile function '%s': %s"), function.formula,
            wxString::FromUTF8(evaluator.GetError())));
        m_plot->Redraw();
        return;
    }

    // Named now: the element may be gone once the run has let events through.
    const wxString swept = element
        ? wxString::Format(_("'%s' of '%s'"), wxString::FromUTF8(parameter), ShownName(element->GetName()))
        : wxString::Format("'%s'", wxString::FromUTF8(parameter));
    const wxString what = wxString::Format(_("The sweep of %s"), swept);
    if (start == Start::User)
        m_bounds.Forget();
    // A sweep whose curves would go beyond the bound is refused whole, before any of them
    // takes memory: even one curve per pass may be too many steps.
    if (!CurvesFit(steps.count, evaluator.GetPassCount())) {
        Checked(m_stepsCtrl, false);
        m_plot->Redraw();
        m_bounds.Tell(target, CurvesBeyondBound(steps.count, evaluator.GetPassCount()), what);
        return;
    }
    wxStopWatch watch;
    const bool useSelection = m_useSelection && m_useSelection->GetValue() && !m_selection.empty();
    ABCD::Element* behind
        = m_behindCombo && m_behindCombo->IsEnabled() ? m_behindCombo->GetSelectedElement() : nullptr;
    if (!StillThere(file, behind))
        behind = nullptr;

    // A step is named by the value the parameter takes: an element reads an integer
    // parameter rounded, while a group's variables are numbers whatever their kind.
    const bool integer = layout && layout->ValueStr() == ABCD::LAYOUT_INT && !IsGroupVariable(*layout);
    const auto name = [integer](double value) { return wxString::FromUTF8(StepName(value, integer)); };
    long computed = 0;
    // The curves the run would need when they went beyond the bound; 0 while they fit.
    std::size_t curvesBeyond = 0;
    bool anyBeam = false;
    StepTally unstable;
    StepTally gaps;
    ABCD::Beam::Bound beyond = ABCD::Beam::Bound::None;
    const wxString abandoned = RunOrAbandon(
        [&] {
            // No one closes the document under the run, and the steps are never announced.
            const ABCDFileManager::RunHold hold(&file);
            const ABCDFile::ScopedLock lock(file);
            const ParameterRestore restore(file, target);
            const ABCD::NoEigenmodeTally tally;
            SweepCurves curves(*m_plot, steps, evaluator.GetPassCount());
            std::unique_ptr<Progress> progress;
            std::vector<double> values;
            for (long i = 0; i < steps.count; ++i) {
                if (m_progressDelayMs <= 0 || watch.TimeInMicro().GetValue() / 1000 > m_progressDelayMs) {
                    if (!progress && m_progress)
                        progress = m_progress({ this, _("Loop running ..."),
                            wxString::Format(_("Sweeping '%s'"), label), steps.count });
                    if (progress && !progress->Update(i))
                        break;
                    // The events let through may have taken what the run works on.
                    bool gone = !StillThere(file, target) || !StillThere(file, behind);
                    if (useSelection)
                        for (const ABCD::Element* e : m_selection)
                            gone = gone || !StillThere(file, e);
                    if (gone)
                        break;
                }
                target->SetParameter(parameter, StepText(steps.Value(i)));
                target->UpdateParameter();
                if (element)
                    element->Modify(0);

                LoopBeam beam(behind);
                const long withoutEigenmode = tally.GetCount();
                if (useSelection)
                    for (ABCD::Element* e : m_selection)
                        e->Apply(beam);
                else
                    file.Apply(beam);
                // A step beyond a bound on its work computes nothing: its values would be
                // those of a part of the set-up. It is a gap; each step is computed on its
                // own, and the steps within the bound are drawn.
                if (beam.GetBound() != ABCD::Beam::Bound::None) {
                    if (gaps.count == 0)
                        beyond = beam.GetBound();
                    gaps.Add(steps.Value(i));
                    continue;
                }
                if (!curves.Fit(beam.GetCount())) {
                    curvesBeyond = curves.Needed();
                    break;
                }
                if (tally.GetCount() > withoutEigenmode)
                    unstable.Add(steps.Value(i));
                ++computed;
                anyBeam = anyBeam || beam.GetCount() > 0;
                for (unsigned k = 0; k < beam.GetCount(); ++k) {
                    const ABCD::Beam::Params& subBeam = beam.Get(k);
                    values.clear();
                    const bool ok
                        = evaluator.Evaluate(subBeam, beam.GetQuantityZ(), values, beam.GetQuantityDirection());
                    for (size_t pass = 0; pass < values.size(); ++pass)
                        if (LoopPlotCurve* curve = curves.Get(k, pass, subBeam))
                            curve->SetValue(i, values[pass]);
                    if (!ok) {
                        LogError(
                            wxString::Format(values.empty() ? _("unable to evaluate formula: '%s': %s")
                                                            : _("unable to evaluate tan. formula: '%s': %s"),
                                function.formula, wxString::FromUTF8(evaluator.GetError())));
                        break;
                    }
                }
            }
            if (progress)
                progress->Update(steps.count);
        },
        [this] { m_plot->ClearDataLayers(); });
    // The run let events through: the element swept may be gone, its document is not.
    const ABCD::Element* subject = StillThere(file, target) ? target : &file;
    if (!abandoned.empty()) {
        m_plot->Redraw();
        m_bounds.Tell(subject, abandoned, what);
        return;
    }
    if (curvesBeyond > 0) {
        m_plot->ClearDataLayers();
        m_plot->Redraw();
        m_bounds.Tell(subject, CurvesBeyondBound(steps.count, curvesBeyond), what);
        return;
    }
    const bool noBeam = computed > 0 && !anyBeam;
    if (noBeam)
        m_plot->SetCentreText(_("no beam!"));
    m_plot->Redraw();

    // What the user is told of the run: one line at most, and a box only for a run the
    // user started.
    wxString told;
    if (noBeam && start == Start::Automatic)
        told = _("no beam!");
    if (unstable.count > 0)
        told += (told.empty() ? "" : "; ")
            + wxString::Format(_("%ld of %ld steps had no eigenmode, the first at %s, the last at %s"),
                unstable.count, computed, name(unstable.first), name(unstable.last));
    if (!told.empty())
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
            wxString::Format(_("Sweep of %s: %s"), swept, told), 0, wxQZ::Log::STYLE_BY_SEVERITY);
    wxString gap = what;
    if (computed > 0 && gaps.count == 1)
        gap = wxString::Format(_("The sweep of %s at %s"), swept, name(gaps.first));
    else if (computed > 0)
        gap = wxString::Format(_("The sweep of %s at %ld of %ld steps, the first at %s, the last at %s,"),
            swept, gaps.count, computed + gaps.count, name(gaps.first), name(gaps.last));
    m_bounds.Tell(subject, beyond, gap);
    if (noBeam && start == Start::User)
        wxQZ::Prompt(_("no beam!"), _("Sweep parameter ..."), wxICON_EXCLAMATION | wxOK);
}
