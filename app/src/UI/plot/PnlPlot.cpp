#include "UI/plot/PnlPlot.h"

#include "ResonaraModel/ABCDFile.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlRayTrace.h"
#include "UI/sweep/PnlLoopParam.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileManager.h"

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/UI/UIManager.h>

namespace {

struct ViewAction {
    const char* name;
    const char* caption;
    void (PnlPlot::*handler)(wxCommandEvent&);
};

const ViewAction VIEW_ACTIONS[] = {
    { "ViewWaist", wxTRANSLATE("View waist"), &PnlPlot::OnViewWaist },
    { "ViewIntensity", wxTRANSLATE("View intensity"), &PnlPlot::OnViewIntensity },
    { "ViewSetup", wxTRANSLATE("View setup"), &PnlPlot::OnViewSetup },
    { "ViewLoop", wxTRANSLATE("View loop"), &PnlPlot::OnViewLoop },
};

template<class E>
using BusHandler = wxQZ::EventManager::Handler<PnlPlot, E>;

} // namespace

PnlPlot::PnlPlot(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY);
    sizer->Add(m_notebook, 1, wxEXPAND);

    // GTK shows a window on one page only, so the beam plot lives on a light page of its
    // own for each of its two modes and moves between them.
    for (int mode : { WAIST, INTENSITY }) {
        m_plotPages[mode] = new wxPanel(m_notebook);
        m_plotPages[mode]->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    m_plot = new ABCDPlotWindow(m_plotPages[WAIST]);
    m_plotPages[WAIST]->GetSizer()->Add(m_plot, 1, wxEXPAND);
    m_notebook->AddPage(m_plotPages[WAIST], _("waist"), true);
    m_notebook->AddPage(m_plotPages[INTENSITY], _("intensity"), true);
    m_rayTrace = new PnlRayTrace(m_notebook);
    m_notebook->AddPage(m_rayTrace, _("setup"), true);
    // The sweep, the heaviest of the views and one that many sessions never open, is made
    // when it is first shown or asked for, on a light page of its own.
    m_loopPage = new wxPanel(m_notebook);
    m_loopPage->SetSizer(new wxBoxSizer(wxVERTICAL));
    m_notebook->AddPage(m_loopPage, _("loop"), true);
    SetSizerAndFit(sizer);

    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    for (const ViewAction& view : VIEW_ACTIONS) {
        wxQZ::Action* action = actions.RegisterAction(
            view.name, wxGetTranslation(view.caption), this, static_cast<wxQZ::Action::Method>(view.handler));
        if (action)
            action->Checkable(true).Check(view.handler == &PnlPlot::OnViewWaist);
    }

    wxQZ::EventManager& bus = wxQZ::EventManager::Get();
    bus.Connect(wxEVT_ABCDFILE_ACTIVATED, new BusHandler<wxCommandEvent>(this, &PnlPlot::OnFileActivated));
    bus.Connect(wxEVT_ABCDFILE_MODIFIED, new BusHandler<wxCommandEvent>(this, &PnlPlot::OnFileModified));
    bus.Connect(
        wxEVT_ABCDELEMENT_SELECT, new BusHandler<ABCDElementEvent>(this, &PnlPlot::OnElementSelected));
    bus.Connect(wxEVT_ABCDFILE_CLOSED, new BusHandler<wxCommandEvent>(this, &PnlPlot::OnFileClosed));

    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PnlPlot::OnPageChanged, this);

    wxQZ::UIManager::Get().InsertToMenu("Main/View", "| ViewWaist ViewIntensity ViewSetup ViewLoop", false);

    UpdateView(WAIST);
}

PnlPlot::~PnlPlot()
{
    m_notebook->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PnlPlot::OnPageChanged, this);
    if (wxQZ::EventManager::M_instance)
        wxQZ::EventManager::M_instance->Disconnect(this);
    // The actions call this panel: they go with it.
    if (wxQZ::ActionManager::M_instance)
        wxQZ::ActionManager::M_instance->UnRegisterActionsFor(this);
}

PnlLoopParam* PnlPlot::GetLoopPanel()
{
    if (!m_loop) {
        m_loop = new PnlLoopParam(m_loopPage,
            PnlLoopParam::WITH_BEHIND | PnlLoopParam::WITH_AUTO_SELECT | PnlLoopParam::WITH_AUTO_UPDATE, "Pnl");
        m_loopPage->GetSizer()->Add(m_loop, 1, wxEXPAND);
        m_loopPage->Layout();
    }
    return m_loop;
}

ABCD::Element* PnlPlot::StoredElement() const
{
    return m_document && m_elementId ? m_document->FindElementById(m_elementId) : nullptr;
}

void PnlPlot::UpdateView(int view)
{
    ABCDFile* document = ABCDFileManager::Get().GetFile(wxString());
    // An element belongs to its document: it is never handed on with another one.
    if (document != m_document)
        m_elementId = 0;
    m_document = document;
    SetView(view);
    switch (m_view) {
    case SETUP:
        m_rayTrace->SetFile(m_document);
        break;
    case LOOP:
        GetLoopPanel()->Update(m_document, StoredElement());
        break;
    default:
        MovePlotTo(m_view);
        m_plot->SetIntensityMode(m_view != WAIST);
        m_plot->SetFile(m_document);
        break;
    }
}

void PnlPlot::MovePlotTo(int view)
{
    wxPanel* page = m_plotPages[view];
    if (m_plot->GetParent() == page)
        return;
    m_plot->GetContainingSizer()->Detach(m_plot);
    m_plot->Reparent(page);
    page->GetSizer()->Add(m_plot, 1, wxEXPAND);
    page->Layout();
}

bool PnlPlot::SetView(int view)
{
    if (view == NONE || view == m_view)
        return false;
    m_view = view;
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    for (int i = WAIST; i <= LOOP; ++i)
        actions.Check(VIEW_ACTIONS[i].name, view == i);
    // The caller brings the view up to date, so the notebook need not announce it.
    m_notebook->ChangeSelection(static_cast<size_t>(view));
    return true;
}

void PnlPlot::ShowView(int view)
{
    UpdateView(view);
    if (wxWindow* page = m_notebook->GetCurrentPage())
        page->SetFocus();
}

void PnlPlot::OnViewWaist(wxCommandEvent&)
{
    ShowView(WAIST);
}

void PnlPlot::OnViewIntensity(wxCommandEvent&)
{
    ShowView(INTENSITY);
}

void PnlPlot::OnViewSetup(wxCommandEvent&)
{
    ShowView(SETUP);
}

void PnlPlot::OnViewLoop(wxCommandEvent&)
{
    ShowView(LOOP);
}

void PnlPlot::OnFileActivated(wxCommandEvent& event)
{
    event.Skip();
    UpdateView(NONE);
}

void PnlPlot::OnFileModified(wxCommandEvent& event)
{
    event.Skip();
    UpdateView(NONE);
}

void PnlPlot::OnFileClosed(wxCommandEvent& event)
{
    event.Skip();
    const ABCDFile* closing = ABCDFileManager::Get().GetFile(event.GetString());
    if (!closing)
        return;
    // The views that are not shown still hold the document they last showed.
    if (m_plot->GetFile() == closing)
        m_plot->ForgetFile();
    if (m_rayTrace->GetFile() == closing)
        m_rayTrace->SetFile(nullptr);
    if (m_document == closing) {
        m_document = nullptr;
        m_elementId = 0;
    }
}

void PnlPlot::OnElementSelected(ABCDElementEvent& event)
{
    event.Skip();
    // The trees announce a selection again when they catch up with a change (an element
    // inserted is announced by the insertion first): that element is no news to the sweep,
    // and a second run for one change is not wanted.
    const bool again = !event.chosenAgain && event.GetElement() && event.GetFile() == m_document
        && event.GetElement()->GetId() == m_elementId;
    // A selection changes nothing in the document: the document's changes are announced
    // apart and bring the view up to date.
    if (m_view == LOOP && !again) {
        // A click on the element selected already takes it back from a parameter the user
        // picked in the sweep since.
        if (event.chosenAgain)
            GetLoopPanel()->SelectedMeanwhile();
        GetLoopPanel()->Update(event.GetFile(), event.GetElement(), false);
    } else if (m_loop && !again)
        m_loop->SelectedMeanwhile();
    if (event.GetFile() && event.GetFile() == m_document)
        m_elementId = event.GetElement() ? event.GetElement()->GetId() : 0;
}

void PnlPlot::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // Only the notebook's own changes: the pages' controls send theirs through it too.
    if (event.GetEventObject() != m_notebook)
        return;
    ShowView(event.GetSelection());
}
