// The toolkit's progress dialog on screen, clicked for real.
#include "Progress.h"

#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

wxGenericProgressDialog* ShownProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

} // namespace

// Work that moves the focus into the dialog's window while it runs (an open adds a page
// to a notebook, which focuses it) brings that window to the front, on top of the dialog
// where no window manager keeps a dialog above its parent. The next update puts the
// dialog back on top, and a click on its Cancel stops the work.
TEST(ProgressDialogTest, AFocusMovedIntoItsWindowLeavesItsCancelClickable)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "work", wxPoint(0, 0), wxSize(900, 700));
    auto* field = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    rtest::PumpQueued();
    std::unique_ptr<Progress> progress = ShowProgressDialog({ frame, "Working ...", "a long task", 0 });
    long step = 0;
    ASSERT_TRUE(progress->Update(++step));
    wxGenericProgressDialog* dialog = ShownProgressDialog();
    ASSERT_NE(dialog, nullptr);
    wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);

    field->SetFocus();
    ASSERT_TRUE(progress->Update(++step));
    wxUIActionSimulator mouse;
    const wxRect button = cancel->GetScreenRect();
    mouse.MouseMove(button.GetPosition() + wxSize(button.width / 2, button.height / 2));
    mouse.MouseClick();
    EXPECT_TRUE(rtest::PumpUntil([&] { return !progress->Update(++step); }, 5000))
        << "the click reached the dialog's Cancel";

    progress.reset();
    frame->Destroy();
    rtest::PumpQueued();
}
