/*
 * Manages the extensions of an edit control and gives edit windows their common look. extend
 * activates an extension and takes ownership; clearExtensions has to run before the control is
 * destroyed, since the destructor asserts that none is left. The look and tip methods work on
 * whatever window they are given.
 */
#include "wxQZ/UI/AEditCtrl.h"

#include "wxQZ/Debug/Debug.h"

#include <wx/font.h>
#include <wx/window.h>

namespace wxQZ {

AEditCtrl::IExtension::~IExtension() = default;

AEditCtrl::AEditCtrl() = default;

AEditCtrl::~AEditCtrl()
{
    WXQZ_ASSERT_NOTHROW(m_extensions.empty(), "AEditCtrl extensions are not disconnected!");
}

void AEditCtrl::extend(std::unique_ptr<IExtension> extension)
{
    // Must not be null. Activation comes first: if it throws, the extension is destroyed and never
    // listed.
    extension->activate(*this);
    m_extensions.push_back(std::move(extension));
}

void AEditCtrl::clearExtensions()
{
    // All extensions are deactivated before the first one is destroyed.
    for (const std::unique_ptr<IExtension>& extension : m_extensions)
        extension->deactivate(*this);
    m_extensions.clear();
}

wxTextAttr AEditCtrl::NormalStyle()
{
    return wxTextAttr(*wxBLACK, wxNullColour,
        wxFont(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString));
}

wxTextAttr AEditCtrl::DefaultStyle()
{
    return wxTextAttr(wxColour(100, 100, 100), wxNullColour,
        wxFont(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, false, wxEmptyString));
}

wxColour AEditCtrl::ErrorBackground()
{
    return wxColour(255, 200, 200);
}

void AEditCtrl::ApplyLook(wxWindow& window, const wxTextAttr& style)
{
    window.SetFont(style.GetFont());
    window.SetForegroundColour(style.GetTextColour());
    window.Refresh();
}

void AEditCtrl::ShowErrorTip(wxWindow& window, const wxString& errorTip, const wxString& toolTip)
{
    if (errorTip.empty()) {
        window.wxWindow::SetToolTip(toolTip);
        // The null colour removes the error background, so the window shows its default one again.
        window.SetBackgroundColour(wxNullColour);
    } else {
        // Error lists come one message a line, each line ended: the tip shows the lines
        // without a blank one below them.
        window.wxWindow::SetToolTip(wxString(errorTip).Trim(true).Trim(false));
        window.SetBackgroundColour(ErrorBackground());
    }
    window.Refresh();
}

} // namespace wxQZ
