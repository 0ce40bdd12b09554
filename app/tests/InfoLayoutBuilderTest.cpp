/*
 * Tests the part of a property window that shows computed values. InfoLayoutBuilder reads an info
 * node and adds a separator, a wavelength box and then a value row per formula, and getControls()
 * finds the value controls by formula text. Tests enter either through layout() with a constructed
 * element or through layoutInfo() with XML written in the test. Edits of the wavelength reach the
 * recorder that SetUp connects.
 */
#include "UI/InfoLayoutBuilder.h"

#include "LayoutTestSupport.h"
#include "PlotTestSupport.h"

#include <ResonaraModel/ABCDElement.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/statline.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/TextCtrl.h>

using layouttest::LayoutWindowTest;
using layouttest::LogLines;
using layouttest::Recorder;

namespace {

class InfoLayoutBuilderTest : public LayoutWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the builder is given the inherited window.
        LayoutWindowTest::SetUp();
        plottest::RegisterElements();
        // The start row has a fraction on purpose: 40.7 is cut to 40, and the separator's 10
        // pixels put the wavelength box at 50. The value column starts at 200 + 5.
        builder = std::make_unique<InfoLayoutBuilder>(window, 200, 100, 40.7);
        builder->setEventHandler(&recorder, wxEventHandler(Recorder::OnChange));
    }

    void LayoutInfo(const char* xml)
    {
        // The document is gone when this helper returns, so the builder may use the nodes only
        // during the call.
        TiXmlDocument doc;
        doc.Parse(xml);
        ASSERT_TRUE(doc.RootElement());
        builder->layoutInfo(doc.RootElement());
    }

    std::unique_ptr<InfoLayoutBuilder> builder;
};

} // namespace

TEST_F(InfoLayoutBuilderTest, AWavelengthBoxAndOneValuePerFormulaBelowTheEditors)
{
    std::unique_ptr<ABCD::Element> toroid(ABCD::ElementManager::Get().Construct("Elem_Toroid"));
    builder->layout(toroid.get());
    const auto& controls = builder->getControls();
    ASSERT_EQ(controls.size(), 3u);
    auto* wavelength = dynamic_cast<wxQZ::TextCtrl*>(controls.at("wavelength"));
    ASSERT_TRUE(wavelength);
    EXPECT_EQ(wavelength->GetPosition(), wxPoint(205, 50)) << "below the separator at row 40";
    EXPECT_TRUE(Label("Info @wavelength (nm)"));
    wxWindow* sagittal = controls.at("-1000/Cs");
    wxWindow* tangential = controls.at("-1000/Ct");
    // Rows follow the real height of the control above plus 5: a box 24 high at 50 would put the
    // next row at 79.
    EXPECT_EQ(sagittal->GetPosition(), wxPoint(205, 50 + wavelength->GetSize().y + 5));
    // GetBottom() is the last pixel inside the rectangle, so 1 is added to reach the first one
    // below it, then the gap of 5.
    EXPECT_EQ(tangential->GetPosition().y, sagittal->GetRect().GetBottom() + 1 + 5);
    wxStaticText* caption = Label("Tangential focal length [mm]");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->GetPosition(), wxPoint(5, tangential->GetPosition().y));

    // The qualified call goes past wxQZ::TextCtrl and sends no text event, so the box holds
    // uncommitted text as after typing; Return then commits it as one change.
    wavelength->wxTextCtrl::ChangeValue("1064");
    layouttest::PressKey(wavelength, WXK_RETURN);
    EXPECT_EQ(recorder.changes, 1);
}

TEST_F(InfoLayoutBuilderTest, ATypeWithoutInfoAddsNothing)
{
    std::unique_ptr<ABCD::Element> beam(ABCD::ElementManager::Get().Construct("Beam_Basic"));
    builder->layout(beam.get());
    // Without an info node even the wavelength box and its separator are left out.
    EXPECT_TRUE(builder->getControls().empty());
    EXPECT_TRUE(window->GetChildren().empty());
}

TEST_F(InfoLayoutBuilderTest, AnUnsupportedEntryIsOneErrorLineOfTheLog)
{
    layouttest::ShownLog shown(frame);
    LayoutInfo("<info><int caption='count' formula='As'/></info>");
    // A marker logged after the error: once it shows up, what came before it is there too, and the
    // exact text proves there was just one error line.
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::LOG, "next");
    EXPECT_EQ(shown.WaitFor("next").utf8_string(), "Error: Unsupported layout element 'int'\nnext\n");
}

TEST_F(InfoLayoutBuilderTest, EntriesMakeWhatTheyHave)
{
    LogLines log;
    LayoutInfo("<info>"
               "<double formula='Cs'/>"
               "<double caption='Caption only'/>"
               "<string caption='text' formula='As'/>"
               "<double caption='Twice' formula='Ds'/>"
               "<double caption='Twice again' formula='Ds'/>"
               "</info>");
    EXPECT_EQ(log.With("0 2 Unsupported layout element 'string'").size(), 1u);
    const auto& controls = builder->getControls();
    EXPECT_EQ(controls.size(), 3u) << "wavelength, Cs and the second Ds";
    EXPECT_FALSE(controls.count("As"));
    wxWindow* onlyFormula = controls.at("Cs");
    // This caption takes the row below Cs but does not move the row on, so "Twice" lands at the
    // same height. Only a formula makes a row advance.
    wxStaticText* captionOnly = Label("Caption only");
    ASSERT_TRUE(captionOnly);
    EXPECT_EQ(captionOnly->GetPosition().y, onlyFormula->GetRect().GetBottom() + 1 + 5)
        << "a caption without formula keeps the row";
    EXPECT_EQ(Label("Twice")->GetPosition().y, captionOnly->GetPosition().y);
    EXPECT_GT(Label("Twice again")->GetPosition().y, Label("Twice")->GetPosition().y);
    // Both rows stay in the window, but the map has one slot per formula, and the later control
    // takes it.
    EXPECT_EQ(controls.at("Ds")->GetPosition().y, Label("Twice again")->GetPosition().y);
}

TEST_F(InfoLayoutBuilderTest, AnEmptyInfoNodeShowsTheWavelengthBoxOnly)
{
    LayoutInfo("<info/>");
    EXPECT_EQ(builder->getControls().size(), 1u);
    int lines = 0;
    for (wxWindow* child : window->GetChildren())
        lines += dynamic_cast<wxStaticLine*>(child) != nullptr;
    EXPECT_EQ(lines, 1);
}
