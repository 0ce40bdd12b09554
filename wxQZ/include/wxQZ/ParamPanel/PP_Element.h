#pragma once

#include "wxQZ/Export.h"

#include <wx/string.h>

class wxWindow;

namespace wxQZ {

class AParamSource;
class IParamLayout;

// What every part of a parameter panel is beside its window: a check of the value
// shown, writing it to the parameter source, reloading it, and the widths through which
// a container aligns its children. Containers find it in a created window by a dynamic
// cast. The source is not owned and may be null: the element then shows its defaults
// and writes nothing.
class WXQZ_API PP_Element {
public:
    explicit PP_Element(AParamSource* params);
    virtual ~PP_Element();
    PP_Element(const PP_Element&) = delete;
    PP_Element& operator=(const PP_Element&) = delete;

    // Whether the value shown may be applied.
    virtual bool IsSane();
    virtual bool Apply() = 0;
    virtual bool Reset() = 0;
    // Binds the element to another source; nothing is reloaded.
    virtual void ReplaceParamSource(AParamSource* params);
    // For the element's own path: the value shown (applied or not) and true.
    virtual bool GetParamValue(const wxString& path, wxString& value) const;
    virtual void SetLabelWidth(int width);
    virtual void SetValueWidth(int width);
    virtual int GetLabelWidth();
    virtual int GetValueWidth();

    AParamSource* GetParamSource() const { return m_params; }

protected:
    void SetParamString(const wxString& path, const wxString& value);
    wxString GetParamString(const wxString& path, const wxString& defaultValue) const;
    void RemoveParamString(const wxString& path);
    bool HasParamString(const wxString& path) const;

    AParamSource* m_params;
};

// An element bound to one parameter path.
class WXQZ_API PP_SimpleElement : public PP_Element {
public:
    using PP_Element::PP_Element;
    ~PP_SimpleElement() override;

    // Builds the element's window under parent from its layout node and the container's
    // base path; null when the window cannot be made. This base version only sets the
    // path: a "path" attribute starting with "/" replaces the base path, any other is
    // appended to it.
    virtual wxWindow* Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath);

    const wxString& GetPath() const { return m_path; }

protected:
    wxString m_path;
};

// A number that may not have been given.
class WXQZ_API OptionalDouble {
public:
    OptionalDouble& operator=(double value)
    {
        m_value = value;
        m_assigned = true;
        return *this;
    }
    bool isAssigned() const { return m_assigned; }
    double operator*() const { return m_value; }

private:
    double m_value = 0.0;
    bool m_assigned = false;
};

} // namespace wxQZ
