#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Signal.h"

#include <memory>
#include <vector>
#include <wx/colour.h>
#include <wx/string.h>
#include <wx/textctrl.h>

class wxWindow;

namespace wxQZ {

// What every single-value edit control of the framework offers beside its toolkit
// class: a text value, a default value drawn in a style of its own, a tool tip and a
// separate error tip, a signal that fires when the user commits a value (setting a
// value from code never fires it), and attachable behaviours (extensions).
//
// Every implementation calls clearExtensions() first in its destructor, so extensions
// unbind from living windows.
class WXQZ_API AEditCtrl {
public:
    // A behaviour attached to one control, which owns it. activate binds its handlers
    // to ctrl.GetEditCtrl(); deactivate (called once, while the windows exist) unbinds
    // exactly those.
    class WXQZ_API IExtension {
    public:
        virtual ~IExtension();
        virtual void activate(AEditCtrl& ctrl) = 0;
        virtual void deactivate(AEditCtrl& ctrl) = 0;
    };

    virtual ~AEditCtrl();

    // The window that receives the keyboard and the mouse.
    virtual wxWindow* GetEditCtrl() = 0;
    virtual wxString GetValue() const = 0;
    // Shows value in the default style when it equals the default value, else in the
    // normal style; never fires the signal.
    virtual void SetValue(const wxString& value) = 0;
    // Makes defaultValue the default, then SetValue(value).
    virtual void SetValue(const wxString& value, const wxString& defaultValue) = 0;
    virtual wxString GetDefaultValue() const = 0;
    // The shown value stays and is restyled against the new default.
    virtual void SetDefaultValue(const wxString& value) = 0;
    // The shown value equals the default exactly.
    virtual bool IsDefaultValue() const = 0;
    // The normal tool tip, shown again when the error tip is cleared.
    virtual void SetToolTip(const wxString& text) = 0;
    // A text shows as tool tip over a light red background; empty restores both.
    virtual void SetErrorTip(const wxString& text) = 0;
    virtual Signal<void()>& textChangedSignal() const = 0;
    virtual void fireTextEnteredEvent() = 0;

    // Activates the extension, then keeps it after those attached earlier.
    virtual void extend(std::unique_ptr<IExtension> extension);

    const std::vector<std::unique_ptr<IExtension>>& extensions() const { return m_extensions; }
    // Deactivates every extension in order of attachment, then destroys them all.
    void clearExtensions();

    // The background of a value that is not used; other views of such values share it.
    static wxColour ErrorBackground();

protected:
    AEditCtrl();
    AEditCtrl(const AEditCtrl&) = delete;
    AEditCtrl& operator=(const AEditCtrl&) = delete;

    // The look shared by the framework's controls.
    static wxTextAttr NormalStyle();
    static wxTextAttr DefaultStyle();
    // Font and text colour of style for the whole window.
    static void ApplyLook(wxWindow& window, const wxTextAttr& style);
    // The error tip over the error background, or the normal tip over the default one.
    static void ShowErrorTip(wxWindow& window, const wxString& errorTip, const wxString& toolTip);

private:
    std::vector<std::unique_ptr<IExtension>> m_extensions;
};

} // namespace wxQZ
