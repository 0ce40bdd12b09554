#pragma once

#include "wxQZ/Export.h"

#include <wx/event.h>

class wxWindow;

namespace wxQZ {

class AParamSource;
class IParamLayout;

// The event of parameter panels, delivered synchronously over the event bus: a request
// to create the element of a layout node (ppEVT_CREATE), the question whether a
// filtered node is shown (ppEVT_FILTER), a user's change of a value (ppEVT_CHANGED).
// The event object is the window it concerns; the string carries the node's name, the
// filter expression or the new value; the integer whether a new value is valid.
class WXQZ_API ParamPanelEvent : public wxNotifyEvent {
public:
    ParamPanelEvent(wxEventType type, AParamSource* params, wxWindow* window, const IParamLayout* layout);
    ParamPanelEvent(const ParamPanelEvent& other) = default;
    ~ParamPanelEvent() override;

    wxEvent* Clone() const override;

    // The event object as a window, or null.
    wxWindow* GetParent() const;
    // The element a creator made for the request; null otherwise.
    wxWindow* GetWindow() const { return m_window; }

    void SetLayout(const IParamLayout* layout) { m_layout = layout; }
    const IParamLayout* GetLayout() const { return m_layout; }
    void SetPath(const wxString& path) { m_path = path; }
    wxString GetPath() const { return m_path; }
    void SetParams(AParamSource* params) { m_params = params; }
    AParamSource* GetParams() const { return m_params; }

    // Set directly by the handler that creates the element.
    wxWindow* m_window = nullptr;

private:
    AParamSource* m_params;
    const IParamLayout* m_layout;
    wxString m_path;
};

wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_CREATE, ParamPanelEvent);
wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_FILTER, ParamPanelEvent);
wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_CHANGED, ParamPanelEvent);

// A choice editor offers its list text over the event bus before it fills its list:
// the string holds the items, the integer the separator character. Handlers may
// rewrite the string; the editor reads it back after the delivery.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, ppEVT_CHOICE_STRING, wxCommandEvent);

} // namespace wxQZ
