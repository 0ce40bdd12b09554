/*
 * Builds a panel of parameter elements from a layout tree and then treats them as one element.
 * Create walks the child nodes: columns and groups become nested PP_Panel objects built by the
 * same code, while other kinds are requested through the EventManager. Each finished child is
 * entered in m_elements, and the later calls, such as Apply, Reset and IsSane, are passed down
 * that list. The windows belong to their wxWidgets parent; the list only refers to them.
 */
#include "wxQZ/ParamPanel/PP_BasePanel.h"

#include "ElementSupport.h"
#include "NeedLayout.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/ParamPanel/ParamLayout.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"
#include "wxQZ/ParamPanel/ParamRules.h"

#include <memory>
#include <type_traits>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace wxQZ {

namespace {

// How many containers (this one included) a container under parent would lie in.
int NestingBelow(wxWindow* parent)
{
    // Starts at 1 for the container about to be made, then adds one for each PP_Element among the
    // ancestors.
    int depth = 1;
    for (wxWindow* w = parent; w; w = w->GetParent())
        if (dynamic_cast<PP_Element*>(w))
            ++depth;
    return depth;
}

void LogUnableToCreate(const wxString& path)
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, Log::ERROR,
        wxString::Format(_("PP_Panel: unable to create element (path '%s')"), path), 0,
        Log::STYLE_BY_SEVERITY);
}

} // namespace

template<class T>
PP_BasePanel<T>::PP_BasePanel(AParamSource* params)
    : PP_Element(params)
{
}

template<class T>
PP_BasePanel<T>::~PP_BasePanel() = default;

template<class T>
bool PP_BasePanel<T>::CreateWindow(wxWindow* parent)
{
    if constexpr (std::is_same_v<T, wxScrolledWindow>)
        return T::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    else
        return T::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
}

// On false the window may or may not exist: too deep a nesting is refused before it is made, a
// failing column or group comes after. The caller has to dispose of the object in both cases, as
// AddColumns and AddGroup do with Discard.
template<class T>
bool PP_BasePanel<T>::Create(wxWindow* parent, const IParamLayout* layout, wxString path)
{
    if (NestingBelow(parent) > MaxNesting || !CreateWindow(parent))
        return false;
    m_path = ContainerPath(path, layout->Attribute("path", wxString()));
    const int orientation = ReadOrientation(layout->Attribute("flags", wxString()));
    // Owned here until SetSizerAndFit takes it over, so an early return frees it.
    auto sizer = std::make_unique<wxBoxSizer>(orientation);
    for (const IParamLayout* node = layout->GetFirstChild(); node; node = node->GetNextSibling()) {
        const wxString name = node->GetName();
        if (name == "column") {
            if (!AddColumns(node, sizer.get(), orientation))
                return false;
        } else if (name == "group") {
            if (checkFilter(node) && !AddGroup(node, sizer.get(), orientation))
                return false;
        } else {
            // Failure here is not fatal: an element that cannot be made is left out, whereas a
            // failed column or group aborts the whole panel.
            AddElement(node, sizer.get(), orientation);
        }
    }
    // Must come before the fit, which measures the elements with their final widths.
    AlignWidths();
    this->SetSizerAndFit(sizer.release());
    this->Bind(ppEVT_NEED_LAYOUT, &PP_BasePanel::OnNeedLayout, this);
    return true;
}

// Puts a run of neighbouring column nodes into one row. node is a reference and is moved to the
// last node used, so the loop in Create goes on after it. For column, column, break, column, the
// first call takes both columns and the break, and a second call starts a new row.
template<class T>
bool PP_BasePanel<T>::AddColumns(const IParamLayout*& node, wxSizer* sizer, int orientation)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    int proportion = 1;
    int flags = wxEXPAND;
    wxString rowFlags;
    // Only the first column's flags shape the row, even when its filter hides that column.
    if (node->Attribute("flags", &rowFlags))
        ReadFlags(rowFlags, orientation, proportion, flags);
    sizer->Add(row, proportion, flags, 0);
    for (;;) {
        if (checkFilter(node)) {
            auto* column = new PP_Panel(m_params);
            if (!column->Create(this, node, m_path)) {
                Discard(column);
                LogUnableToCreate(m_path);
                return false;
            }
            wxString title;
            if (node->Attribute("title", &title)) {
                auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
                row->Add(box, 1, wxEXPAND, 0);
                box->Add(column, 1, wxEXPAND, 0);
            } else {
                row->Add(column, 1, wxEXPAND, 0);
            }
            m_elements.push_back(column);
        }
        const IParamLayout* next = node->GetNextSibling();
        if (!next || next->GetName() != "column") {
            if (next && next->GetName() == "break")
                node = next;
            return true;
        }
        node = next;
    }
}

template<class T>
bool PP_BasePanel<T>::AddGroup(const IParamLayout* node, wxSizer* sizer, int orientation)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, node->Attribute("title", wxString()));
    int proportion = 1;
    int flags = wxEXPAND;
    wxString groupFlags;
    if (node->Attribute("flags", &groupFlags))
        ReadFlags(groupFlags, orientation, proportion, flags);
    sizer->Add(box, proportion, flags, 0);
    auto* group = new PP_Panel(m_params);
    if (!group->Create(this, node, m_path)) {
        Discard(group);
        LogUnableToCreate(m_path);
        return false;
    }
    box->Add(group, 1, wxEXPAND, 0);
    m_elements.push_back(group);
    return true;
}

// Asks the registered creators for a window of the node's kind. When none supplies a PP_Element,
// the node is passed over silently.
template<class T>
void PP_BasePanel<T>::AddElement(const IParamLayout* node, wxSizer* sizer, int orientation)
{
    if (!checkFilter(node))
        return;
    ParamPanelEvent request(ppEVT_CREATE, m_params, this, node);
    request.SetPath(m_path);
    request.SetString(node->GetName());
    // The first creator that knows the kind is the last to see the request.
    request.StopPropagation();
    EventManager::Get().ProcessEvent(request);
    wxWindow* window = request.GetWindow();
    auto* element = dynamic_cast<PP_Element*>(window);
    if (!element)
        return;
    int proportion = 1;
    int flags = wxCENTER;
    const wxString elementFlags = node->Attribute("flags", wxString());
    if (!ReadFlags(elementFlags, orientation, proportion, flags))
        TraceLine(wxString::Format(_("[%s] [%s]: WARNING: ParamPanel: unknown flag '%s' for element '%s'"),
            TraceTime(), "Create", elementFlags, node->GetName()));
    int border = 5;
    wxString space;
    long value = 0;
    if (node->Attribute("space", &space) && ReadWholeNumber(space, value) && value >= 0 && value <= 10000) {
        border = static_cast<int>(value);
        // A border has no effect without a side to apply it to. A space of "12" with no side in
        // the flags thus gives 12 pixels above the element; without a valid space, the default of
        // 5 counts only for sides the flags name.
        if ((flags & wxALL) == 0)
            flags |= wxTOP;
    }
    sizer->Add(window, proportion, flags, border);
    m_elements.push_back(element);
}

template<class T>
void PP_BasePanel<T>::AlignWidths()
{
    // Two passes, since the widest label and value are known only after all elements are measured:
    // labels of 60 and 90 both become 90.
    int labelWidth = 0;
    int valueWidth = 0;
    for (PP_Element* element : m_elements) {
        labelWidth = std::max(labelWidth, element->GetLabelWidth());
        valueWidth = std::max(valueWidth, element->GetValueWidth());
    }
    for (PP_Element* element : m_elements) {
        element->SetLabelWidth(labelWidth);
        element->SetValueWidth(valueWidth);
    }
}

template<class T>
bool PP_BasePanel<T>::ReadFlags(wxString flags, int orientation, int& proportion, int& sizerFlags)
{
    // The qualification is needed: a bare ReadFlags would find this member and call itself
    // forever.
    return wxQZ::ReadFlags(flags, orientation, proportion, sizerFlags);
}

template<class T>
bool PP_BasePanel<T>::checkFilter(const IParamLayout* layout)
{
    wxString filter;
    if (!layout->Attribute("filter", &filter) || filter.empty())
        return true;
    ParamPanelEvent question(ppEVT_FILTER, m_params, this, layout);
    question.SetString(filter);
    // Vetoed in advance, so a node with a filter stays hidden unless a handler allows it. A
    // missing or empty filter shows the node without asking.
    question.Veto();
    EventManager::Get().ProcessEvent(question);
    return question.IsAllowed();
}

template<class T>
void PP_BasePanel<T>::OnNeedLayout(ParamPanelEvent& event)
{
    if (wxSizer* sizer = this->GetSizer()) {
        // Caps the width at its present value while the hints are worked out, so new content can
        // change the height without widening the panel. The cap is lifted again afterwards.
        this->SetMaxSize(wxSize(this->GetSize().x, -1));
        sizer->Layout();
        sizer->SetSizeHints(this);
        this->SetMaxSize(wxDefaultSize);
        sizer->FitInside(this);
    }
    event.Skip();
}

template<class T>
bool PP_BasePanel<T>::IsSane()
{
    for (PP_Element* element : m_elements)
        if (!element->IsSane())
            return false;
    return true;
}

template<class T>
bool PP_BasePanel<T>::Apply()
{
    bool all = true;
    for (PP_Element* element : m_elements)
        all = element->Apply() && all;
    return all;
}

template<class T>
bool PP_BasePanel<T>::Reset()
{
    bool all = true;
    for (PP_Element* element : m_elements)
        all = element->Reset() && all;
    return all;
}

template<class T>
void PP_BasePanel<T>::ReplaceParamSource(AParamSource* params)
{
    m_params = params;
    for (PP_Element* element : m_elements)
        element->ReplaceParamSource(params);
}

template<class T>
bool PP_BasePanel<T>::GetParamValue(const wxString& path, wxString& value) const
{
    // The first element that knows the path answers, in layout order.
    for (PP_Element* element : m_elements)
        if (element->GetParamValue(path, value))
            return true;
    return false;
}

// The member bodies exist only in this source file, so a panel on another base class needs its own
// instantiation here.
template class PP_BasePanel<wxPanel>;
template class PP_BasePanel<wxScrolledWindow>;

PP_Panel::PP_Panel(AParamSource* params)
    : PP_BasePanel<wxPanel>(params)
{
}

PP_Panel::~PP_Panel() = default;

} // namespace wxQZ
