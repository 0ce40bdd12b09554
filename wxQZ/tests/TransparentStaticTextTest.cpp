#include "wxQZ/UI/TransparentStaticText.h"

#include "rtest/ScreenGrab.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/stattext.h>

namespace {

constexpr int W = 300;
constexpr int H = 100;

void PaintGradient(wxDC& dc)
{
    dc.GradientFillLinear(wxRect(0, 0, W, H), wxColour(255, 0, 0), wxColour(0, 0, 255), wxRIGHT);
}

// A window that paints a gradient behind its labels, as the windows that use them do:
// the background in its erase handler, the labels in its paint handler.
class GradientWindow : public wxWindow {
public:
    explicit GradientWindow(wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(W, H))
    {
        SetBackgroundStyle(wxBG_STYLE_ERASE);
        Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent& event) { PaintGradient(*event.GetDC()); });
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            wxQZ::PaintTransparentStaticTextChilds(*this, dc);
        });
    }
};

// Pixels of a and b that differ.
int Differences(const wxImage& a, const wxImage& b)
{
    return rtest::DifferingPixels(a, b, wxRect(0, 0, W, H));
}

class TransparentStaticTextTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "labels", wxDefaultPosition, wxSize(W + 20, H + 40));
        window = new GradientWindow(frame);
        shown = new wxQZ::TransparentStaticText(
            window, wxID_ANY, "Label", wxPoint(20, 30), wxDefaultSize, wxALIGN_RIGHT);
        hidden = new wxQZ::TransparentStaticText(window, wxID_ANY, "Hidden", wxPoint(150, 30));
        hidden->Hide();
        // Neither another kind of label nor a label one level down is painted.
        other = new wxStaticText(window, wxID_ANY, "Other", wxPoint(20, 60));
        other->Hide();
        auto* box = new wxWindow(window, wxID_ANY, wxPoint(150, 60), wxSize(80, 30));
        new wxQZ::TransparentStaticText(box, wxID_ANY, "Nested", wxPoint(0, 0));
        box->Hide();
    }

    // The gradient with "Label" and "Hidden" drawn once each at their places.
    wxImage Expected() const
    {
        wxBitmap bitmap(W, H);
        wxMemoryDC dc(bitmap);
        PaintGradient(dc);
        dc.SetFont(shown->GetFont());
        dc.DrawText("Label", 20, 30);
        dc.DrawText("Hidden", 150, 30);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    wxImage Rendered() const
    {
        wxBitmap bitmap(W, H);
        wxMemoryDC dc(bitmap);
        wxQZ::PaintTransparentStaticTextChilds(*window, dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    GradientWindow* window = nullptr;
    wxQZ::TransparentStaticText* shown = nullptr;
    wxQZ::TransparentStaticText* hidden = nullptr;
    wxStaticText* other = nullptr;
};

} // namespace

TEST_F(TransparentStaticTextTest, ParentPaintsItsLabelsOverItsBackground)
{
    const wxImage expected = Expected();
    wxBitmap plain(W, H);
    {
        wxMemoryDC dc(plain);
        PaintGradient(dc);
    }
    ASSERT_GT(Differences(expected, plain.ConvertToImage()), 50) << "the labels leave ink";

    // The labels at their corners, whatever their alignment, the hidden one too; the
    // other label and the nested one nowhere.
    EXPECT_EQ(Differences(Rendered(), expected), 0);
}

TEST_F(TransparentStaticTextTest, ScreenShowsEachLabelOnceWithoutABox)
{
    frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([this] { return window->IsShownOnScreen(); }));
    const wxImage expected = Expected();
    wxImage screen;
    // The label windows draw nothing: no box of background colour, no second text.
    const bool same = rtest::PumpUntil(
        [&] {
            screen = rtest::GrabClientArea(*window);
            return Differences(screen, expected) == 0;
        },
        5000);
    EXPECT_TRUE(same) << Differences(screen, expected) << " pixels differ";
}
