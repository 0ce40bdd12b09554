#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamPanel/PP_Element.h"

#include <wx/checkbox.h>

namespace wxQZ {

// A check box bound to one parameter ("bool"), stored as "1" or "0". The box can show
// the undetermined state, which removes the parameter when applied. With a "default"
// the parameter is removed when the box shows the default; without one the user may
// pick the undetermined state too, unless "needvalue" is true. Every click is announced
// with ppEVT_CHANGED.
class WXQZ_API PP_Bool : public wxCheckBox, public PP_SimpleElement {
public:
    explicit PP_Bool(AParamSource* params);
    ~PP_Bool() override;

    wxWindow* Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath) override;
    // Writes on every call, changed or not.
    bool Apply() override;
    bool Reset() override;
    bool GetParamValue(const wxString& path, wxString& value) const override;

    // "1" checked, "0" unchecked, empty undetermined.
    wxString GetString() const;
    // -1 without a default, else 0 or 1.
    int GetDefault() const { return m_default; }

private:
    void OnClick(wxCommandEvent& event);

    int m_default = -1;
    bool m_allow3rdState = false;
};

} // namespace wxQZ
