/*
 * Checks how PropertiesLayoutBuilder turns an element, a document or a piece of layout XML into
 * rows of captions and editors on a window. The tests take a builder, lay something out, and read
 * back getControls(), which maps parameter names to editors, together with the window's children,
 * its labels and the log. The controls stay children of the one test window, so a test that lays
 * out several times clears the window first and takes a new builder, whose map holds no destroyed
 * windows.
 */
#include "UI/PropertiesLayoutBuilder.h"

#include "LayoutTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/CaptionText.h"
#include "UI/LayoutBuilder.h"

#include <ResonaraModel/ABCDElement.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <gtest/gtest.h>
#include <set>
#include <tinyxml.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/TextCtrl.h>

using layouttest::LayoutWindowTest;
using layouttest::LogLines;
using layouttest::Recorder;

namespace {

class PropertiesLayoutBuilderTest : public LayoutWindowTest {
protected:
    void SetUp() override
    {
        LayoutWindowTest::SetUp();
        // The tests construct elements by type id from the one registry that ElementManager::Get()
        // returns, so the types have to be registered before a test body runs.
        plottest::RegisterElements();
    }

    // The 200 is the width of the caption column, which later checks count on: an editor column
    // begins at 205, after a left margin of 5. Both handlers lead to the fixture's recorder.
    std::unique_ptr<PropertiesLayoutBuilder> Builder()
    {
        auto builder = std::make_unique<PropertiesLayoutBuilder>(window, 200, 100);
        builder->setEventHandler(&recorder);
        builder->setChangeHandler(wxEventHandler(Recorder::OnChange));
        builder->setChoiceHandler(wxEventHandler(Recorder::OnChoice));
        return builder;
    }

    // Reduces the map to its names, so that a test can compare the complete set of editors in one
    // step; an editor too many fails as well as a missing one.
    static std::set<std::string> Keys(const std::map<wxString, wxWindow*>& controls)
    {
        std::set<std::string> keys;
        for (const auto& [name, control] : controls)
            keys.insert(name.utf8_string());
        return keys;
    }
};

// The document owns its elements and dies at the return, so the caller gets a clone of the root
// that it owns. Text without a root element gives null.
std::unique_ptr<TiXmlElement> Parse(const char* xml)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    return std::unique_ptr<TiXmlElement>(
        doc.RootElement() ? doc.RootElement()->Clone()->ToElement() : nullptr);
}

} // namespace

TEST_F(PropertiesLayoutBuilderTest, EveryRegisteredTypeLaysOutWithoutAnInvalidEntry)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    // Walks whatever the registry holds, so a newly registered type is tested without a change
    // here; SCOPED_TRACE names the type in a failure.
    for (unsigned i = 0; i < registry.Count(); ++i) {
        const std::string id = registry.At(i)->GetId();
        SCOPED_TRACE(id);
        std::unique_ptr<ABCD::Element> element(registry.Construct(id));
        ASSERT_TRUE(element);
        // Without this the captions of the previous type would still stand in the window and could
        // satisfy the Label() check below.
        window->DestroyChildren();
        LogLines log;
        auto builder = Builder();
        builder->layout(nullptr, element.get());
        EXPECT_TRUE(log.With("invalid layout element").empty());
        EXPECT_TRUE(log.With("missing").empty());
        ASSERT_TRUE(builder->getNameLabel());
        EXPECT_EQ(builder->getNameLabel()->GetLabel().utf8_string(), element->GetName());
        EXPECT_TRUE(Label(wxString::FromUTF8(registry.At(i)->GetCaption())));
        // Every editor shows a parameter the element has.
        for (const auto& [name, control] : builder->getControls()) {
            // A button is entered in the map under its own name, like "Brewster" of the material
            // plate, and is not held to be a parameter editor.
            if (dynamic_cast<wxButton*>(control))
                continue;
            EXPECT_TRUE(element->GetParameterLayout(name.utf8_string())) << name;
        }
        EXPECT_GT(builder->getY(), builder->getNameLabel()->GetRect().GetBottom());
    }
}

// Groups add no heading, so a row's caption alone must tell the parameter: the sagittal
// and the tangential blocks of a beam may not read alike.
TEST_F(PropertiesLayoutBuilderTest, EveryRowOfAShippedTypeHasACaptionOfItsOwn)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    ASSERT_TRUE(registry.LoadComponents(RESONARA_DATA_DIR "/components.xml"));
    for (unsigned i = 0; i < registry.Count(); ++i) {
        const std::string id = registry.At(i)->GetId();
        SCOPED_TRACE(id);
        std::unique_ptr<ABCD::Element> element(registry.Construct(id));
        if (!element)
            continue; // "File" needs a document provider
        window->DestroyChildren();
        auto builder = Builder();
        builder->layout(nullptr, element.get());
        std::map<std::string, std::string> captionOf; // caption -> the parameter it heads
        for (const auto& [name, control] : builder->getControls()) {
            if (dynamic_cast<wxButton*>(control))
                continue;
            const wxRect row = control->GetRect();
            std::string caption;
            // Nothing links a caption to its editor, so the pair is found by position: a static
            // text that begins left of the editor and overlaps it vertically. For an editor from
            // 40 to 63, a label from 44 to 59 matches, because 59 >= 40 and 44 <= 63.
            for (const wxWindow* child : window->GetChildren()) {
                const auto* label = dynamic_cast<const wxStaticText*>(child);
                const wxRect rect = child->GetRect();
                if (label && rect.GetLeft() < row.GetLeft() && rect.GetBottom() >= row.GetTop()
                    && rect.GetTop() <= row.GetBottom())
                    caption = label->GetLabel().utf8_string();
            }
            EXPECT_FALSE(caption.empty()) << name;
            // emplace leaves an existing entry alone and returns it, so on a repeated caption
            // `known` still names the parameter that had it first and the message can show both.
            const auto [known, added] = captionOf.emplace(caption, name.utf8_string());
            EXPECT_TRUE(added) << "\"" << caption << "\" heads both " << known->second << " and " << name;
        }
    }
    // The loop proves only that captions differ; these three fix the actual wording for a beam,
    // with the plane named in the caption and the unit kept where there is one.
    std::unique_ptr<ABCD::Element> beam(registry.Construct("Beam_Basic"));
    window->DestroyChildren();
    Builder()->layout(nullptr, beam.get());
    for (const char* caption : { "Sagittal beam radius [mm]", "Tangential radius of curvature [mm]", "Tangential M²" })
        EXPECT_TRUE(Label(wxString::FromUTF8(caption))) << caption;
}

TEST_F(PropertiesLayoutBuilderTest, InfoAndLoopAreLeftOutAndContainersWalkedFlat)
{
    std::unique_ptr<ABCD::Element> space(ABCD::ElementManager::Get().Construct("Elem_Space"));
    auto builder = Builder();
    builder->layout(nullptr, space.get());
    // The exact set is compared, so an info or loop entry that gained an editor would show up as
    // an extra name.
    EXPECT_EQ(
        Keys(builder->getControls()), (std::set<std::string> { "name", "condition", "L", "index", "steps" }));
    EXPECT_TRUE(dynamic_cast<wxQZ::TextCtrl*>(builder->getControls().at("steps"))->extensions().size() == 1)
        << "an int gets the number box of a double";
    EXPECT_TRUE(Label("Length [mm]"));

    window->DestroyChildren();
    std::unique_ptr<ABCD::Element> beam(ABCD::ElementManager::Get().Construct("Beam_Basic"));
    builder = Builder();
    builder->layout(nullptr, beam.get());
    // The parameters of both planes stand beside the others under their plain names, with no trace
    // of the group they come from.
    EXPECT_EQ(Keys(builder->getControls()),
        (std::set<std::string> { "name", "condition", "wavelength", "power", "waist_s", "R_s", "M2_s",
            "waist_t", "R_t", "M2_t" }));
    EXPECT_FALSE(Label("Sagittal plane")) << "groups add no heading";
}

// The first window gives the properties pane some 300 to 420 pixels, so that the caption
// column lies between its least width, 200, and what the longest caption needs. At every
// such width each caption of the thin lens shows whole, or cut with its unit kept, and
// stays inside its column; its label and tip stay the whole text.
TEST_F(PropertiesLayoutBuilderTest, ACutCaptionKeepsItsUnitAtEveryColumnWidth)
{
    std::unique_ptr<ABCD::Element> lens(ABCD::ElementManager::Get().Construct("Elem_ThinLens"));
    ASSERT_TRUE(lens);
    // The width at which the longest caption of the lens fits whole. It ends the loop below, which
    // thus runs from the narrowest column up to the point where cutting is no longer needed.
    const int fitting
        = LayoutBuilder::fittingCaptionWidth(*window, PropertiesLayoutBuilder::captions(nullptr, lens.get()));
    const wxString ellipsis = wxString::FromUTF8("\u2026");
    std::set<std::string> cut;
    for (int width = 200; width <= fitting; width += 2) {
        window->DestroyChildren();
        PropertiesLayoutBuilder builder(window, width, 100);
        builder.layout(nullptr, lens.get());
        // The text may not use the gap before the editor. As captions begin at x = 5, their right
        // edge is held to 5 + room further down.
        const int room = width - LayoutBuilder::CaptionGap;
        for (wxWindow* child : window->GetChildren()) {
            const auto* caption = dynamic_cast<const CaptionText*>(child);
            if (!caption)
                continue;
            const wxString text = caption->GetLabel();
            const wxString shown = caption->GetShownText();
            SCOPED_TRACE(shown.utf8_string() + " in a column of " + std::to_string(width));
            EXPECT_EQ(caption->GetToolTipText(), text);
            EXPECT_LE(caption->GetTextExtent(shown).x, room);
            EXPECT_LE(caption->GetRect().GetRight(), 5 + room);
            if (caption->GetTextExtent(text).x <= room) {
                EXPECT_EQ(shown, text);
            } else {
                cut.insert(text.utf8_string());
                // A cut caption is a beginning of the full text, the ellipsis and the unit. For
                // "Radius of the fi… [mm]" the part before the ellipsis, "Radius of the fi", has
                // to start the full caption.
                EXPECT_TRUE(shown.EndsWith(ellipsis + " [mm]"));
                EXPECT_TRUE(text.StartsWith(shown.BeforeFirst(ellipsis[0])));
            }
        }
    }
    // Also proves that the cutting branch ran: if every caption had fitted at every width, the
    // checks in it would have passed unseen. The other captions of the lens fit even at 200.
    EXPECT_EQ(cut,
        (std::set<std::string> { "Radius of the first surface [mm]", "Radius of the second surface [mm]" }));
}

TEST_F(PropertiesLayoutBuilderTest, MaterialsButtonsAndFilesGetTheirEditors)
{
    std::unique_ptr<ABCD::Element> material(
        ABCD::ElementManager::Get().Construct("Elem_SphericalMaterialInterface"));
    auto builder = Builder();
    builder->layout(nullptr, material.get());
    // at() throws when the parameter has no editor, which fails the test here instead of passing a
    // null pointer on.
    auto* combo = dynamic_cast<wxComboBox*>(builder->getControls().at("material1"));
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
    // The empty entry and at least two materials are required; with fewer, the sorting loop below
    // would compare nothing. It starts at 2 because entry 0 is the empty one, so its first pair is
    // entries 1 and 2.
    ASSERT_GT(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetString(0), "") << "one empty entry, then the materials";
    EXPECT_NE(combo->GetString(1), "");
    EXPECT_NE(combo->FindString("Fused Silica", true), wxNOT_FOUND);
    for (unsigned i = 2; i < combo->GetCount(); ++i)
        EXPECT_LT(combo->GetString(i - 1).compare(combo->GetString(i)), 0) << "sorted";

    window->DestroyChildren();
    std::unique_ptr<ABCD::Element> plate(ABCD::ElementManager::Get().Construct("Elem_MaterialPlate"));
    builder = Builder();
    builder->layout(nullptr, plate.get());
    auto* brewster = dynamic_cast<wxButton*>(builder->getControls().at("Brewster"));
    ASSERT_TRUE(brewster);
    // 205 is the left margin of 5 plus the caption column of 200, so the button stands in the
    // column of the editors.
    EXPECT_EQ(brewster->GetPosition().x, 205);

    window->DestroyChildren();
    // layoutParameters() takes the XML directly, so an entry kind can be tested without an element
    // type that uses it.
    const auto layout = Parse("<element><file name='file'/></element>");
    builder = Builder();
    builder->layoutParameters(layout.get());
    wxWindow* edit = builder->getControls().at("file");
    wxButton* browse = nullptr;
    // The browse button is recognised by its client data, which points to the text field that it
    // serves.
    for (wxWindow* child : window->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetClientData() == edit)
            browse = b;
    EXPECT_TRUE(browse) << "a file entry has its \"...\" button";
}

// A group of many variables: the rows outside the band are placed where the whole layout
// puts them, without windows, and a row made later, on a page scrolled anywhere, stands
// where it would have stood.
TEST_F(PropertiesLayoutBuilderTest, RowsOutsideTheBandArePlacedAsMadeRowsAndMadeThereLater)
{
    // The kinds repeat every five rows, twelve of each: p0 is a double, p1 a string, p2 a file, p3
    // a bool and p4 an int. Mixed kinds matter because a row without windows must still take the
    // height its editor would have.
    const char* const kinds[] = { "double", "string", "file", "bool", "int" };
    std::string vars;
    for (int i = 0; i < 60; ++i)
        vars += std::string("<") + kinds[i % 5] + " name=\"p" + std::to_string(i) + "\"/>";
    const std::unique_ptr<TiXmlElement> node
        = Parse(("<elem typeid=\"Group\" name=\"G\"><vars>" + vars + "</vars></elem>").c_str());
    std::unique_ptr<ABCD::Element> group(ABCD::ElementManager::Get().Construct(node.get()));
    ASSERT_TRUE(group);

    auto whole = Builder();
    whole->layout(nullptr, group.get());
    // The tops are copied before the window is cleared, since the pointers in the map of `whole`
    // dangle after DestroyChildren(). They are the reference for both the banded layout and the
    // row made later.
    std::map<std::string, int> topOf; // editor -> its top
    for (const auto& [name, control] : whole->getControls())
        topOf[name.utf8_string()] = control->GetPosition().y;
    ASSERT_EQ(topOf.size(), 60u);
    const int end = whole->getY();
    window->DestroyChildren();

    auto banded = Builder();
    banded->setBand(0, 150);
    banded->layout(nullptr, group.get());
    // Fewer than 20 of the 60 rows get an editor in the band from 0 to 150, yet the layout has to
    // end at the same height as the whole one.
    EXPECT_EQ(banded->getY(), end);
    EXPECT_LT(banded->getControls().size(), 20u);
    EXPECT_EQ(window->GetVirtualSize().y, PropertiesLayoutBuilder::bottomOf(whole->takeRows()))
        << "the page reaches as far down as with every row made";
    std::vector<PropertyRow> rows = banded->takeRows();
    ASSERT_EQ(rows.size(), 60u);
    for (const PropertyRow& row : rows)
        EXPECT_EQ(row.top, topOf.at(row.entry->Attribute("name"))) << row.entry->Attribute("name");

    window->Scroll(0, 60);
    auto maker = Builder();
    // Row 57 is a file entry, as 57 % 5 is 2, and lies far below the band, so it has no windows
    // until makeRow() gives it three.
    PropertyRow& late = rows[57];
    ASSERT_TRUE(late.windows.empty());
    maker->makeRow(late);
    EXPECT_EQ(late.windows.size(), 3u) << "caption, field and file button";
    wxWindow* field = maker->getControls().at("p57");
    // A child's position is relative to the scrolled view, while the reference was taken with the
    // page unscrolled; converting it back makes the two comparable.
    EXPECT_EQ(window->CalcUnscrolledPosition(field->GetPosition()).y, topOf.at("p57"));
}

TEST_F(PropertiesLayoutBuilderTest, TheDocumentShowsItsOwnTypeAndParameters)
{
    ABCDFile file;
    ASSERT_TRUE(file.New());
    ASSERT_TRUE(file.SetParameter("description", "Ti:Sa oscillator"));
    auto builder = Builder();
    // With a document and no element there is no name label; the type is shown as a pair of labels
    // instead, and only the document's own parameter gets an editor.
    builder->layout(&file, nullptr);
    EXPECT_FALSE(builder->getNameLabel());
    EXPECT_TRUE(Label("Type:"));
    EXPECT_TRUE(Label("ABCDFile"));
    EXPECT_EQ(Keys(builder->getControls()), (std::set<std::string> { "description" }));
    EXPECT_EQ(builder->getParameter("description"), "Ti:Sa oscillator");

    LogLines log;
    // An unknown name yields an empty string and exactly one log line, so a caller cannot tell it
    // from an empty value by the result alone.
    EXPECT_EQ(builder->getParameter("nothing"), "");
    EXPECT_EQ(log.With("PropertiesLayoutBuilder::GetParameter: parameter 'nothing' has no value").size(), 1u);
}

TEST_F(PropertiesLayoutBuilderTest, ALayoutErrorIsOneErrorLineOfTheLog)
{
    layouttest::ShownLog shown(frame);
    const auto layout = Parse("<element><double caption='no name'/></element>");
    Builder()->layoutParameters(layout.get());
    // The second message is a marker: once it is shown, whatever the layout logged before it is
    // there too. Comparing the whole text then proves that the error took one line and nothing
    // else was written.
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::LOG, "next");
    EXPECT_EQ(shown.WaitFor("next").utf8_string(),
        "Error: PnlElemProperties::Layout: missing name in layout\nnext\n");
}

TEST_F(PropertiesLayoutBuilderTest, NothingShownLeavesAnEmptyList)
{
    auto builder = Builder();
    builder->layout(nullptr, nullptr);
    EXPECT_TRUE(window->GetChildren().empty());
    EXPECT_TRUE(builder->getControls().empty());
}

TEST_F(PropertiesLayoutBuilderTest, BadEntriesAreReportedAndSkipped)
{
    // Each entry has a flaw or a special case: no name, an empty name, an unknown kind, a choice
    // without choices, a choice open to typing, and a bool with an empty caption. The good ones
    // come last, which shows that the bad ones do not stop the layout.
    const auto layout = Parse("<element>"
                              "<double caption='no name'/>"
                              "<string name=''/>"
                              "<spectrum name='s'/>"
                              "<choice name='c'/>"
                              "<choice name='free' choices='a;b' choicesSep=';' readonly='no'/>"
                              "<bool name='b' caption=''/>"
                              "</element>");
    LogLines log;
    auto builder = Builder();
    builder->layoutParameters(layout.get());
    // The first two entries together give a single line, and neither gets an editor.
    EXPECT_EQ(log.With("0 2 PnlElemProperties::Layout: missing name in layout").size(), 1u);
    // Has to be an ASSERT, because the next check reads element 0 of the same list.
    ASSERT_EQ(log.With("invalid layout element").size(), 1u);
    EXPECT_NE(
        log.With("invalid layout element")[0].find("[layoutSingleParameter]: PnlElemProperties::Layout: "
                                                   "invalid layout element 'spectrum'"),
        std::string::npos);
    // A choice without choices is reported but not skipped: "c" is among the editors below, and
    // its list is empty.
    EXPECT_EQ(log.With("0 2 PnlElemProperties::Layout: missing choices in layout").size(), 1u);
    EXPECT_EQ(Keys(builder->getControls()), (std::set<std::string> { "c", "free", "b" }));

    auto* free = dynamic_cast<wxComboBox*>(builder->getControls().at("free"));
    ASSERT_TRUE(free);
    // readonly='no' leaves the box open to typed text, and 'a;b' split at the given separator
    // makes two entries.
    EXPECT_FALSE(free->HasFlag(wxCB_READONLY));
    EXPECT_EQ(free->GetCount(), 2u);
    auto* flag = dynamic_cast<wxComboBox*>(builder->getControls().at("b"));
    ASSERT_TRUE(flag);
    // A bool is edited as a closed list with "true" first, so no other text can be typed.
    EXPECT_TRUE(flag->HasFlag(wxCB_READONLY));
    EXPECT_EQ(flag->GetString(0), "true");
    EXPECT_EQ(flag->GetString(1), "false");
    EXPECT_EQ(dynamic_cast<wxComboBox*>(builder->getControls().at("c"))->GetCount(), 0u);
}
