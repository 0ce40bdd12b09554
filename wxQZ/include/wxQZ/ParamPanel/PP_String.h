#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamPanel/PP_Element.h"

#include <wx/panel.h>

class wxStaticText;

namespace wxQZ {

class FilenameCtrl;
class TextCtrl;

// A label and a text field bound to one parameter ("string"). The field turns light
// red while its text is not valid and every change is announced with ppEVT_CHANGED.
// Apply writes a changed valid text, or removes the parameter when the text is the
// default; Reset reloads it.
//
// Layout attributes: "path", "label" (default: the path after its last "/"),
// "default", "style" (words "RIGHT", "CENTER", "LEFT", "NO" before one removes it),
// "tip".
class WXQZ_API PP_String : public wxPanel, public PP_SimpleElement {
public:
    // style: of the text field; trim: the text announced while typing loses its blanks
    // at both ends.
    PP_String(AParamSource* params, int style, bool trim);
    ~PP_String() override;

    wxWindow* Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath) override;
    // Whether a text may be applied.
    virtual bool IsSane(const wxString& text);
    // The text shown, unless it is the value last loaded or applied, is valid.
    bool IsSane() override;
    bool Apply() override;
    bool Reset() override;
    bool GetParamValue(const wxString& path, wxString& value) const override;
    void SetLabelWidth(int width) override;
    void SetValueWidth(int width) override;
    int GetLabelWidth() override;
    int GetValueWidth() override;

    TextCtrl* GetTextCtrl() const { return m_text; }
    wxStaticText* GetLabelCtrl() const { return m_label; }

protected:
    // The window that takes the value; a text field unless a subclass makes another.
    virtual wxWindow* CreateValueCtrl(long style);

    int m_style;
    bool m_trim;
    wxString m_default;
    wxStaticText* m_label = nullptr;
    TextCtrl* m_text = nullptr;
    wxWindow* m_valueCtrl = nullptr;
    wxString m_value;

private:
    void OnText(wxCommandEvent& event);
};

// "int": valid when empty or a whole base-10 number, written in the classic notation.
class WXQZ_API PP_Int : public PP_String {
public:
    using PP_String::PP_String;
    ~PP_Int() override;
    using PP_String::IsSane;
    bool IsSane(const wxString& text) override;

protected:
    wxWindow* CreateValueCtrl(long style) override;
};

// "double": valid when empty or a real number in the classic notation ("1e-3", not
// "1,5").
class WXQZ_API PP_Double : public PP_String {
public:
    using PP_String::PP_String;
    ~PP_Double() override;
    using PP_String::IsSane;
    bool IsSane(const wxString& text) override;

protected:
    wxWindow* CreateValueCtrl(long style) override;
};

// "filename": a text field with a button that asks for the file. With
// "fileMustExist" (default true) only the name of an existing file is valid.
class WXQZ_API PP_Filename : public PP_String {
public:
    PP_Filename(AParamSource* params, int style, bool trim);
    ~PP_Filename() override;

    wxWindow* Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath) override;
    using PP_String::IsSane;
    bool IsSane(const wxString& text) override;
    // The field and the button together.
    void SetValueWidth(int width) override;
    int GetValueWidth() override;

    bool FileMustExist() const { return m_fileMustExist; }
    wxWindow* GetBrowseButton() const;

protected:
    wxWindow* CreateValueCtrl(long style) override;

private:
    bool m_fileMustExist = true;
    FilenameCtrl* m_files = nullptr;
};

} // namespace wxQZ
