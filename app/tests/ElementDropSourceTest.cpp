#include "UI/ElementDropSource.h"

#include "UI/ElementDataObject.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wxQZ/DDEManager.h>
#include <X11/Xlib.h>

namespace {

const char* const Title = "element drag source";

// The title of the top-level window under the pointer, as the X server sees it.
std::string TitleUnderPointer()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::string();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    std::string title;
    char* name = nullptr;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask) && child
        && XFetchName(display, child, &name) && name) {
        title = name;
        XFree(name);
    }
    XCloseDisplay(display);
    return title;
}

class ElementDropSourceTest : public rtest::WxTest {
protected:
    void TearDown() override
    {
        wxQZ::Manager<wxQZ::DDEManager>::Free();
        WxTest::TearDown();
    }
};

} // namespace

// A real drag under the pointer: a command that arrives while the drag's own loop runs is
// carried out only after the drop, in the order the commands came.
TEST_F(ElementDropSourceTest, CommandsArrivingDuringADragFollowAfterTheDrop)
{
    wxQZ::DDEManager& commands = wxQZ::Manager<wxQZ::DDEManager>::Get();
    std::vector<std::string> received;
    commands.Bind(wxQZ::wxEVT_DDE_SERVER_EXECUTE,
        [&](wxQZ::DDE_Event& event) { received.push_back(event.GetString().utf8_string()); });

    auto* frame = new wxFrame(nullptr, wxID_ANY, Title, wxPoint(50, 50), wxSize(300, 200));
    auto* panel = new wxPanel(frame);
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([&] { return frame->IsShownOnScreen() && panel->GetScreenRect().width > 100; }));

    bool dragRan = false;
    size_t duringDrag = 99;
    int ticks = 0;
    wxTimer during;
    during.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Some turns of the drag's loop with the commands waiting, then the drop.
        if (++ticks == 1)
            commands.ServerExecute(L"[first()][second()]");
        if (ticks == 4) {
            duringDrag = received.size();
            wxUIActionSimulator().MouseUp();
        }
    });
    panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
        dragRan = true;
        ElementDataObject data;
        ElementDropSource source(data, panel);
        during.Start(100);
        source.DoDragDrop(wxDrag_CopyOnly);
        during.Stop();
    });

    wxUIActionSimulator mouse;
    mouse.MouseMove(panel->GetScreenRect().GetPosition() + wxPoint(40, 40));
    // The icon of an earlier failed drag slides back to where that drag began and may
    // still lie over this spot, and windows of test programs running beside this one may
    // cover it: the frame comes back on top until the server sees it under the pointer.
    ASSERT_TRUE(rtest::PumpUntil([&] {
        frame->Raise();
        return TitleUnderPointer() == Title;
    }));
    mouse.MouseDown();
    const bool dropped = rtest::PumpUntil([&] { return dragRan && !during.IsRunning(); });
    if (ticks < 4)
        mouse.MouseUp(); // no drag took the button
    ASSERT_TRUE(dropped);
    EXPECT_GE(ticks, 4) << "the drag ran its own loop";
    EXPECT_EQ(duringDrag, 0U);
    ASSERT_TRUE(rtest::PumpUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string> { "first", "second" }));
}
