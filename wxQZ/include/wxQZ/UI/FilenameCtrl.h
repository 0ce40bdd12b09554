#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/UI/AEditCtrl.h"

#include <memory>
#include <wx/panel.h>

namespace wxQZ {

class TextCtrl;

// A text field for a file name with a " ... " button that asks for the file (through
// the framework's file question). The field is a TextCtrl: the value, default, tips and
// signal are its own; a file chosen with the button becomes the value and fires the
// signal once.
class WXQZ_API FilenameCtrl : public wxPanel, public AEditCtrl {
public:
    FilenameCtrl();
    FilenameCtrl(
        wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style);
    ~FilenameCtrl() override;

    // id and style go to the text field.
    bool Create(
        wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style);

    wxWindow* GetEditCtrl() override;
    wxString GetValue() const override;
    void SetValue(const wxString& value) override;
    void SetValue(const wxString& value, const wxString& defaultValue) override;
    wxString GetDefaultValue() const override;
    void SetDefaultValue(const wxString& value) override;
    bool IsDefaultValue() const override;
    // The tip of the field and of the button.
    void SetToolTip(const wxString& text) override;
    void SetErrorTip(const wxString& text) override;
    Signal<void()>& textChangedSignal() const override;
    void fireTextEnteredEvent() override;

    // Title, wildcard and wxFD_* flags of the file question.
    void setFileSelectorMessage(const wxString& message);
    void setFileFilters(const wxString& filters);
    void setFileDialogFlags(long flags);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace wxQZ
