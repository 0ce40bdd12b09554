#include "UI/sweep/PnlLoopParam.h"

#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDNames.h"
#include "UI/Abandon.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/ShownName.h"
#include "UI/plot/PlotWindow.h"
#include "UI/sweep/LoopFunctions.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileManager.h"

#include <algorithm>
#include <resonara/Numbers.h>
#include <tinyxml.h>
#include <utility>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>
#include <wx/wupdlock.h>
#include <wxQZ/Config.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgLegendLayer.h>
#include <wxgChart/wxgTextLayer.h>
#include <wxgChart/wxgZeroLineLayer.h>

namespace {

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// "1" for a box that is there and checked.
std::string CheckedText(const wxCheckBox* box)
{
    return box && box->GetValue() ? "1" : "0";
}

// The id of an element of the document, "0" for none; the lists may still show an
// element that was deleted while the panel was not shown.
std::string IdText(const ABCDFile& file, const ABCD::Element* element)
{
    const bool valid = element && (element == &file || file.IsValidChild(element));
    return std::to_string(valid ? element->GetId() : 0u);
}

// The element whose id the text holds, or null.
ABCD::Element* ElementOfId(ABCDFile& file, const std::string& text)
{
    unsigned long id = 0;
    if (!FromUtf8(text).ToULong(&id, 10) || id == 0 || id > 0xffffffffUL)
        return nullptr;
    return file.FindElementById(static_cast<std::uint32_t>(id));
}

// The element's default sweep parameter: the "default" of its layout's "loop" entry.
wxString DefaultLoopParameter(const ABCD::Element& element)
{
    const TiXmlElement* layout = element.GetLayout();
    const TiXmlElement* loop = layout ? layout->FirstChildElement(ABCD::LAYOUT_LOOP) : nullptr;
    const char* text = loop ? loop->Attribute("default") : nullptr;
    return text ? wxString(text, wxConvISO8859_1) : wxString();
}

// The size the chart is made with, and that it asks for.
const wxSize ChartSize(400, 300);

// The least size of a list of elements.
const wxSize ElementListSize(160, -1);

// Below this height the chart's axes leave too little of it to read a curve off.
constexpr int LeastChartHeight = 180;

// A list of elements as wide as its widest entry, so that no entry it shows is cut.
void FitToEntries(ComboBoxABCDFile& list)
{
    list.InvalidateBestSize();
    list.SetMinSize(wxSize(std::max(ElementListSize.x, list.GetBestSize().x), -1));
}

// The range proposed around a parameter's present value: from half to one and a half times
// it; a value of 0 would give a range of one value, so 0 gets -1 to 1 of its unit.
std::pair<double, double> ProposedRange(double value)
{
    if (value == 0)
        return { -1, 1 };
    return { value * 0.5, value * 1.5 };
}

// The number a parameter stands for, around which a range is proposed: its text, or what
// its formula gives now; 1 when it has no text of its own or its text does not evaluate.
double PresentValue(ABCD::Element& element, const std::string& parameter)
{
    std::string text;
    if (!element.GetParameter(parameter, text, false))
        return 1;
    double value = 0;
    if (FromUtf8(text).ToCDouble(&value))
        return value;
    // A text that failed when the element last read it is not read again: that would
    // record its error twice.
    if (!element.GetErrors(parameter).empty())
        return 1;
    return element.ConfigDouble(parameter, "1", false);
}

} // namespace

PnlLoopParam::PnlLoopParam(wxWindow* parent, int flags, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
    , m_varPrefix(name.utf8_string())
    , m_progress(ShowProgressDialog)
{
    m_plot = new wxgChart::PlotWindow(this, wxID_ANY, wxDefaultPosition, ChartSize, 0, "PlotWindow");
    m_plot->SetXLabel(wxString());
    m_plot->SetYLabel(LoopFunctions[0].caption);

    // Below the chart the fields, which scroll where the page is too low or too narrow
    // for them, and the row of boxes and buttons at the bottom (see Layout).
    m_controls = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_controls->SetScrollRate(10, 10);
    auto* controls = new wxBoxSizer(wxVERTICAL);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, m_controls, wxString());
    controls->Add(box, 0, wxEXPAND);
    m_fieldsBox = box->GetStaticBox();
    wxWindow* boxWindow = m_fieldsBox;
    // A row too wide for the page goes on in a line below, each label with its field, so
    // that every field can be seen without scrolling sideways.
    const auto addRow = [this, box] {
        auto* row = new wxWrapSizer(wxHORIZONTAL, 0);
        box->Add(row, 0, wxEXPAND);
        m_rows.push_back(row);
        return row;
    };
    const auto addField = [boxWindow](wxWrapSizer* row, const wxString& label, wxWindow* control) {
        auto* pair = new wxBoxSizer(wxHORIZONTAL);
        pair->Add(new wxStaticText(boxWindow, wxID_ANY, label), 0,
            wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
        pair->Add(control, 0, wxALL, 5);
        row->Add(pair, 0, 0);
    };
    const auto addRangeField = [&](wxWrapSizer* row, const wxString& label, const wxString& text) {
        auto* field
            = new wxTextCtrl(boxWindow, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        addField(row, label, field);
        field->Bind(wxEVT_TEXT_ENTER, &PnlLoopParam::OnRangeEnter, this);
        field->Bind(wxEVT_KILL_FOCUS, &PnlLoopParam::OnRangeLeft, this);
        return field;
    };

    wxWrapSizer* first = addRow();
    m_paramCombo = new ComboBoxABCDFile(0, boxWindow, wxID_ANY);
    // The element lists start empty: they get room for an element's name and parameter.
    m_paramCombo->SetMinSize(ElementListSize);
    addField(first, _("parameter:"), m_paramCombo);
    m_function = new wxChoice(boxWindow, wxID_ANY);
    for (const LoopFunction& function : LoopFunctions)
        m_function->Append(function.caption);
    m_function->SetSelection(0);
    addField(first, _("function:"), m_function);
    if (flags & WITH_BEHIND) {
        m_behindCombo = new ComboBoxABCDFile(
            ComboBoxABCDFile::ELEMENTS_ONLY | ComboBoxABCDFile::EMPTY_ENTRY, boxWindow, wxID_ANY);
        m_behindCombo->SetMinSize(ElementListSize);
        addField(first, _("behind:"), m_behindCombo);
    }

    wxWrapSizer* second = addRow();
    m_startCtrl = addRangeField(second, _("start value:"), wxString());
    m_stopCtrl = addRangeField(second, _("end value:"), wxString());
    m_stepsCtrl = addRangeField(second, _("numer of steps:"), "100");

    m_buttons = std::make_unique<wxBoxSizer>(wxHORIZONTAL);
    wxBoxSizer* buttons = m_buttons.get();
    buttons->AddStretchSpacer();
    const wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    if (flags & WITH_USE_SELECTION) {
        m_useSelection = new wxCheckBox(this, wxID_ANY, _("use selected elements only"));
        m_useSelection->Disable();
        buttons->Add(m_useSelection, 0, wxALL, 5);
    }
    if (flags & WITH_AUTO_SELECT) {
        m_autoSelect = new wxCheckBox(this, wxID_ANY, _("auto select"));
        m_autoSelect->SetValue(settings.getBool("/loop/autoSelect", true));
        buttons->Add(m_autoSelect, 0, wxALL, 5);
    }
    if (flags & WITH_AUTO_UPDATE) {
        m_autoRun = new wxCheckBox(this, wxID_ANY, _("auto update"));
        m_autoRun->SetValue(settings.getBool("/loop/autoRun", true));
        buttons->Add(m_autoRun, 0, wxALL, 5);
    }
    m_runButton = new wxButton(this, wxID_ANY, _("Run"));
    buttons->Add(m_runButton, 0, wxALL, 5);
    if (flags & WITH_DONE)
        buttons->Add(new wxButton(this, wxID_OK, _("Done")), 0, wxALL, 5);
    m_controls->SetSizer(controls);
    SetAutoLayout(true);

    m_paramCombo->Bind(wxEVT_COMBOBOX, &PnlLoopParam::OnSelectParameter, this);
    m_function->Bind(wxEVT_CHOICE, &PnlLoopParam::OnSelectFunction, this);
    if (m_behindCombo)
        m_behindCombo->Bind(wxEVT_COMBOBOX, &PnlLoopParam::OnSelectBehind, this);
    if (m_useSelection)
        m_useSelection->Bind(wxEVT_CHECKBOX, &PnlLoopParam::OnUseSelection, this);
    m_runButton->Bind(wxEVT_BUTTON, &PnlLoopParam::OnRun, this);
    wxQZ::Manager<wxQZ::EventManager>::Get().Connect(wxEVT_ABCDFILE_CLOSED,
        new wxQZ::EventManager::Handler<PnlLoopParam, wxCommandEvent>(this, &PnlLoopParam::OnFileClosed));

    wxCommandEvent none;
    OnSelectFunction(none);
    EnableRun();
}

PnlLoopParam::~PnlLoopParam()
{
    if (wxQZ::EventManager::M_instance)
        wxQZ::EventManager::M_instance->Disconnect(this);
}

void PnlLoopParam::OnFileClosed(wxCommandEvent& event)
{
    event.Skip();
    if (m_file && ABCDFileManager::Get().GetFile(event.GetString()) == m_file)
        ForgetFile();
}

void PnlLoopParam::SetProgress(Progress::Factory factory, long delayMs)
{
    m_progress = std::move(factory);
    m_progressDelayMs = delayMs;
}

void PnlLoopParam::SetFile(ABCDFile* file)
{
    if (file == m_file)
        return;
    if (m_file)
        SaveState();
    m_file = file;
    m_runRequested = false;
    ClearChart();
    m_autoSelected = 0;
    if (m_file)
        RestoreState();
    else
        EmptyFields();
    EnableRun();
}

void PnlLoopParam::ForgetFile()
{
    m_file = nullptr;
    m_selection.clear();
    m_runRequested = false;
    m_autoSelected = 0;
    ClearChart();
    EmptyFields();
    EnableRun();
}

void PnlLoopParam::EmptyFields()
{
    for (wxTextCtrl* field : { m_startCtrl, m_stopCtrl, m_stepsCtrl })
        field->ChangeValue(wxString());
    m_paramCombo->SetFile(nullptr);
    if (m_behindCombo)
        m_behindCombo->SetFile(nullptr);
}

void PnlLoopParam::ClearChart()
{
    m_plot->ClearDataLayers();
    if (m_zeroLine)
        m_plot->RemoveLayer(m_zeroLine);
    if (m_legend)
        m_plot->RemoveLayer(m_legend);
    m_zeroLine = nullptr;
    m_legend = nullptr;
    if (m_plot->GetCentreTextLayer())
        m_plot->SetCentreText(wxString());
    if (m_plot->GetXAxisCount() > 0) {
        m_plot->GetXAxis(0)->Label().m_text = wxString();
        m_plot->GetXAxis(0)->ResetRange();
    }
    m_plot->m_asciiHeader.clear();
    m_plot->Redraw();
    m_rangeRun = {};
}

void PnlLoopParam::SaveState()
{
    m_file->SetTempVar(Key("Loop:elem"), IdText(*m_file, m_paramCombo->GetSelectedElement()));
    m_file->SetTempVar(Key("Loop:param"), m_paramCombo->GetSelectedParameter().utf8_string());
    m_file->SetTempVar(Key("Loop:start"), m_startCtrl->GetValue().utf8_string());
    m_file->SetTempVar(Key("Loop:stop"), m_stopCtrl->GetValue().utf8_string());
    m_file->SetTempVar(Key("Loop:steps"), m_stepsCtrl->GetValue().utf8_string());
    m_file->SetTempVar(Key("Loop:autoRun"), CheckedText(m_autoRun));
    m_file->SetTempVar(Key("Loop:autoSelect"), CheckedText(m_autoSelect));
    m_file->SetTempVar(Key("Loop:useSelection"), CheckedText(m_useSelection));
    m_file->SetTempVar(
        Key("Loop:behind"), IdText(*m_file, m_behindCombo ? m_behindCombo->GetSelectedElement() : nullptr));
}

void PnlLoopParam::RestoreState()
{
    ABCDFile& file = *m_file;
    m_startCtrl->ChangeValue(FromUtf8(file.GetTempVar(Key("Loop:start"))));
    m_stopCtrl->ChangeValue(FromUtf8(file.GetTempVar(Key("Loop:stop"))));
    m_stepsCtrl->ChangeValue(FromUtf8(file.GetTempVar(Key("Loop:steps"))));
    // A missing variable checks the automatic boxes, but not "use selected elements only".
    if (m_autoRun)
        m_autoRun->SetValue(file.GetTempVar(Key("Loop:autoRun")) != "0");
    if (m_autoSelect)
        m_autoSelect->SetValue(file.GetTempVar(Key("Loop:autoSelect")) != "0");
    if (m_useSelection)
        m_useSelection->SetValue(file.GetTempVar(Key("Loop:useSelection")) == "1");
    wxWindowUpdateLocker frozen(m_paramCombo);
    FillElementLists();
    if (ABCD::Element* element = ElementOfId(file, file.GetTempVar(Key("Loop:elem"))))
        SetTarget(element, FromUtf8(file.GetTempVar(Key("Loop:param"))));
    // The automatic run of SetTarget may have ended with another document.
    if (m_behindCombo && m_file == &file)
        m_behindCombo->Select(ElementOfId(file, file.GetTempVar(Key("Loop:behind"))), wxString());
}

void PnlLoopParam::FillElementLists()
{
    // A long document's lists take memory: where there is not enough, they stay empty, the
    // log says why, and the program and the document go on as they were.
    const wxString abandoned = RunOrAbandon(
        [this] {
            for (ComboBoxABCDFile* list : { m_paramCombo, m_behindCombo }) {
                if (!list)
                    continue;
                wxWindowUpdateLocker frozen(list);
                list->SetFile(m_file);
                if (m_useSelection && m_useSelection->GetValue())
                    list->RetainElements(m_selection);
                FitToEntries(*list);
            }
        },
        [this] {
            for (ComboBoxABCDFile* list : { m_paramCombo, m_behindCombo })
                if (list)
                    list->SetFile(nullptr);
        });
    if (!abandoned.empty() && m_file)
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
            wxString::Format(_("The sweep's lists of the elements of '%s' show nothing: %s"),
                BoundReport::NameOf(*m_file), abandoned),
            0, wxQZ::Log::STYLE_BY_SEVERITY);
    Layout();
}

void PnlLoopParam::SetSelectedElements(const std::list<ABCD::Element*>& elements)
{
    m_selection = elements;
    if (m_useSelection)
        m_useSelection->Enable(!m_selection.empty());
}

void PnlLoopParam::SetTarget(ABCD::Element* element, const wxString& parameter)
{
    if (element)
        SetFile(element->GetOwner());
    m_paramCombo->Select(element, parameter);
    Trace("SetTarget");
    SelectParameter();
}

void PnlLoopParam::Update(ABCDFile* file, ABCD::Element* element, bool documentChanged)
{
    // Hosts call this for every change of the document and of the selection, often more
    // than once for one edit of the user: the runs asked for meanwhile come as one.
    struct Updating {
        int& depth;
        explicit Updating(int& depth)
            : depth(depth)
        {
            ++depth;
        }
        ~Updating() { --depth; }
    } updating(m_updating);

    // A long document's lists take a while to build. Narrowed to the selected elements
    // they follow the selection, and an element new in the document may be selected before
    // its document's change is announced.
    const auto listed = [this](const ABCD::Element* e) { return m_paramCombo->Lists(e); };
    if (file != m_file) {
        SetFile(file);
    } else if (documentChanged || (m_useSelection && m_useSelection->GetValue())
        || (element && !listed(element))) {
        const bool swept = !m_paramCombo->GetSelectedParameter().empty();
        FillElementLists();
        // The sweep of an element that has left the document (an undone insertion, a
        // removal) is no longer shown beside an empty parameter list.
        if (swept && m_paramCombo->GetSelectedParameter().empty()) {
            ClearChart();
            EnableRun();
        }
    }
    if (!m_file)
        return;
    if (element && m_autoSelect && m_autoSelect->GetValue()) {
        // Hosts call this again for the same element after every change of view or of the
        // document: only an element newly selected gets its parameter and a range of its
        // own, so a range the user typed, or a parameter the user picked, stays. An element
        // without a sweep parameter of its own is a selection too: the one selected before
        // it is new again after it.
        const bool newlySelected = element->GetId() != m_autoSelected;
        m_autoSelected = element->GetId();
        const wxString parameter = DefaultLoopParameter(*element);
        if (parameter.empty())
            return;
        const bool chosen
            = m_paramCombo->GetSelectedElement() == element && !m_paramCombo->GetSelectedParameter().empty();
        if (newlySelected && !chosen) {
            m_startCtrl->ChangeValue(wxString());
            m_stopCtrl->ChangeValue(wxString());
            m_paramCombo->Select(element, parameter);
            SelectParameter();
            return;
        }
    }
    RunIfAutoUpdate();
}

void PnlLoopParam::SelectedMeanwhile()
{
    m_autoSelected = 0;
}

void PnlLoopParam::Trace(const char* method)
{
    const ABCD::Element* element = m_paramCombo->GetSelectedElement();
    wxQZ::TraceLine(wxString::Format("[%s] [%s]: Selected: %s:%s", wxQZ::TraceTime(), method,
        element ? ShownName(element->GetName()) : wxString(), m_paramCombo->GetSelectedParameter()));
}

void PnlLoopParam::OnSelectParameter(wxCommandEvent&)
{
    SelectParameter();
}

void PnlLoopParam::SelectParameter()
{
    ABCD::Element* element = m_paramCombo->GetSelectedElement();
    const wxString parameter = m_paramCombo->GetSelectedParameter();
    if (element && !parameter.empty()) {
        // A range around the present value, in fields the user left empty.
        const auto [low, high] = ProposedRange(PresentValue(*element, parameter.utf8_string()));
        if (m_startCtrl->IsEmpty())
            m_startCtrl->ChangeValue(FromUtf8(Numbers::Format(low)));
        if (m_stopCtrl->IsEmpty())
            m_stopCtrl->ChangeValue(FromUtf8(Numbers::Format(high)));
        if (m_stepsCtrl->IsEmpty())
            m_stepsCtrl->ChangeValue("100");
    }
    Trace("OnSelectParameter");
    EnableRun();
    RunIfAutoUpdate();
}

void PnlLoopParam::EnableRun()
{
    m_runButton->Enable(m_file && !m_paramCombo->GetSelectedParameter().empty());
}

void PnlLoopParam::RunIfAutoUpdate()
{
    if (!m_file || !m_autoRun || !m_autoRun->GetValue() || m_paramCombo->GetSelectedParameter().empty())
        return;
    if (m_updating > 0)
        RequestAutoRun();
    else
        Sweep(Start::Automatic);
}

void PnlLoopParam::RequestAutoRun()
{
    if (m_runRequested)
        return;
    m_runRequested = true;
    CallAfter(&PnlLoopParam::RunRequested);
}

void PnlLoopParam::RunRequested()
{
    // Leaving the document takes back what was asked for it.
    if (!m_runRequested)
        return;
    m_runRequested = false;
    RunIfAutoUpdate();
}

void PnlLoopParam::OnRangeEnter(wxCommandEvent& event)
{
    RangeCommitted();
    // Without automatic runs, Return keeps its meaning in a dialog: its default button.
    if (!m_autoRun)
        event.Skip();
}

void PnlLoopParam::OnRangeLeft(wxFocusEvent& event)
{
    event.Skip();
    RangeCommitted();
}

void PnlLoopParam::RangeCommitted()
{
    // Run after the focus has moved on: a run may show its progress.
    if (RangeTexts() != m_rangeRun && m_autoRun && m_autoRun->GetValue())
        RequestAutoRun();
}

std::array<wxString, 3> PnlLoopParam::RangeTexts() const
{
    return { m_startCtrl->GetValue(), m_stopCtrl->GetValue(), m_stepsCtrl->GetValue() };
}

bool PnlLoopParam::Layout()
{
    const wxSize page = GetClientSize();
    // The rows wrap at the page's width less the frame of the box around them.
    int top = 0;
    int side = 0;
    m_fieldsBox->GetBordersForSizer(&top, &side);
    for (wxWrapSizer* row : m_rows)
        row->InformFirstDirection(wxHORIZONTAL, std::max(0, page.x - 2 * side), -1);
    const wxSize fields = m_controls->GetSizer()->GetMinSize();
    int needed = fields.y;
    // Fields wider than the page get a horizontal scroll bar under them.
    if (fields.x > page.x)
        needed += std::max(0, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_controls));
    const int row = m_buttons->GetMinSize().y;
    const int controls = SweepControlsHeight(page.y, needed + row);
    m_plot->SetSize(0, 0, page.x, page.y - controls);
    m_controls->SetSize(0, page.y - controls, page.x, std::max(0, controls - row));
    m_controls->FitInside();
    m_controls->Layout();
    // The buttons stay at the bottom right, however the fields scroll.
    m_buttons->SetDimension(wxPoint(0, page.y - row), wxSize(page.x, row));
    return true;
}

wxSize PnlLoopParam::DoGetBestClientSize() const
{
    const wxSize fields = m_controls->GetSizer()->GetMinSize();
    const wxSize row = m_buttons->GetMinSize();
    return wxSize(std::max({ ChartSize.x, fields.x, row.x }), ChartSize.y + fields.y + row.y);
}

int SweepControlsHeight(int page, int needed)
{
    return std::max(0, std::min(needed, std::max(page / 2, page - LeastChartHeight)));
}

void PnlLoopParam::OnSelectFunction(wxCommandEvent&)
{
    const int row = m_function->GetSelection();
    if (m_behindCombo && row >= 0)
        m_behindCombo->Enable(LoopFunctions[row].positionDependent);
    RunIfAutoUpdate();
}

void PnlLoopParam::OnSelectBehind(wxCommandEvent&)
{
    RunIfAutoUpdate();
}

void PnlLoopParam::OnUseSelection(wxCommandEvent&)
{
    for (ComboBoxABCDFile* list : { m_paramCombo, m_behindCombo }) {
        if (!list)
            continue;
        if (m_useSelection->GetValue())
            list->RetainElements(m_selection);
        else
            list->SetFile(m_file);
    }
    SelectParameter();
}
