/*
 * Tests the panel as a whole: building it from a layout, paging by notebook or tree, filters,
 * sizes, and moving values between editors and source. Build takes a complete layout and Page the
 * contents of one page; elements are then found by path and edited. The panel's Apply checks
 * validity first and writes nothing if an edited value is invalid, but once writing has begun a
 * failing page doesn't stop the others. FailingFactory and FailingElement exist to reach that
 * second case. The later tests read the resulting sizers and log messages to check rows, flags and
 * the nesting limit.
 */
#include "wxQZ/ParamPanel/ParamPanel.h"

#include "LogRecorder.h"
#include "ParamPanelTestSupport.h"
#include "PromptRecorder.h"
#include "wxQZ/ParamPanel/PP_Bool.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

using namespace wxQZ;

namespace {

using ParamPanelTest = PanelTest;

// Titles come in the order of GetPages, which in tree mode puts a nested page before the one
// containing it.
std::vector<std::string> Titles(const ParamPanel& panel)
{
    std::vector<std::string> titles;
    for (const ParamPanel::PP_Page* page : panel.GetPages())
        titles.push_back(page->GetTitle().utf8_string());
    return titles;
}

// treemode decides which of the two controls exists; the getter of the other returns null. Without
// a title the tree's root is hidden, and the empty panel fills the right side until a page is
// selected.
TEST_F(ParamPanelTest, EmptyLayoutBuildsAnEmptyNotebookOrAnEmptyTree)
{
    ParamPanel* book = Build("<config_layout/>");
    EXPECT_TRUE(book->IsBuilt());
    ASSERT_TRUE(book->GetNotebook());
    EXPECT_EQ(book->GetNotebook()->GetPageCount(), 0u);
    EXPECT_FALSE(book->GetTree());

    ParamPanel* tree = Build("<config_layout treemode=\"true\"/>");
    EXPECT_TRUE(tree->IsBuilt());
    EXPECT_FALSE(tree->GetNotebook());
    ASSERT_TRUE(tree->GetTree());
    EXPECT_TRUE(tree->GetTree()->HasFlag(wxTR_HIDE_ROOT));
    EXPECT_EQ(tree->GetSplitter()->GetWindow1(), tree->GetTree());
    EXPECT_EQ(tree->GetSplitter()->GetWindow2(), tree->GetEmptyPanel());
}

TEST_F(ParamPanelTest, UnreadableLayoutsAreLoggedWithTheirNameAndBuildNothing)
{
    LogRecorder log(0);
    Log::Get().Clear(-1); // what earlier tests left pending is not ours
    log.Register();
    const std::string file = rtest::MakeTempDir("layout") + "/other.xml";
    ASSERT_TRUE(rtest::WriteFile(file, "<layout><page/></layout>"));
    const std::string missing = rtest::HomePath() + "/missing.xml";
    // Create takes a file name or the XML text itself through one argument. The three inputs are a
    // readable file with the wrong root, a missing file and a text that isn't well-formed, and the
    // messages tell a file from a definition.
    for (const std::string& layout : { file, missing, std::string("<config_layout>") }) {
        ParamPanel panel(&m_source);
        EXPECT_FALSE(panel.Create(m_frame, wxString::FromUTF8(layout)));
        EXPECT_FALSE(panel.IsBuilt());
        EXPECT_TRUE(panel.GetPages().empty());
    }
    // The exact count guards the indexing below and shows that each failure is logged once.
    ASSERT_EQ(log.messages.size(), 3u);
    EXPECT_EQ(log.messages[0].text,
        "ParamPanel: no config_layout-element in file '" + file + "' (root is 'layout')");
    EXPECT_EQ(log.messages[0].type, Log::ERROR);
    EXPECT_EQ(log.messages[1].text, "ParamPanel: invalid layout file '" + missing + "'.");
    EXPECT_EQ(log.messages[2].text, "ParamPanel: invalid layout definition '<config_layout>'.");
}

TEST_F(ParamPanelTest, UntitledPagesAreNumberedAroundATitledOne)
{
    // The counter runs over untitled pages only, so the third page is 'Page 2' and not 'Page 3'.
    // The element named other makes no page.
    ParamPanel* panel = Build("<config_layout><page/><page title=\"Mine\"/><page/><other/></config_layout>");
    EXPECT_EQ(Titles(*panel), (std::vector<std::string> { "Page 1", "Mine", "Page 2" }));
    ASSERT_EQ(panel->GetNotebook()->GetPageCount(), 3u);
    EXPECT_EQ(panel->GetNotebook()->GetPageText(1), "Mine");
    EXPECT_EQ(panel->GetNotebook()->GetPageText(2), "Page 2");
}

TEST_F(ParamPanelTest, HideRemovesTheTabRowOfASinglePageOnly)
{
    ParamPanel* one = Build("<config_layout hide=\"1\"><page/></config_layout>");
    EXPECT_EQ(one->GetNotebook()->GetTabCtrlHeight(), 0);
    // With two pages the tabs have to stay despite hide, since they are how the user gets from one
    // page to the other.
    ParamPanel* two = Build("<config_layout hide=\"1\"><page/><page/></config_layout>");
    EXPECT_GT(two->GetNotebook()->GetTabCtrlHeight(), 0);
}

TEST_F(ParamPanelTest, MinWidthOnlyRaisesTheMinimum)
{
    ParamPanel* fitted = Build("<config_layout><page><string path=\"/a\"/></page></config_layout>");
    // The natural width depends on fonts and platform, so it is measured first and the other
    // widths derive from it. If it were 200, a minWidth of 100 would leave 200 and one of 500
    // would give 500.
    const int width = fitted->GetMinSize().x;
    ParamPanel* smaller = Build("<config_layout minWidth=\"" + std::to_string(width / 2)
        + "\"><page><string path=\"/a\"/></page></config_layout>");
    EXPECT_EQ(smaller->GetMinSize().x, width);
    ParamPanel* larger = Build("<config_layout minWidth=\"" + std::to_string(width + 300)
        + "\" minHeight=\"900\"><page><string path=\"/a\"/></page></config_layout>");
    EXPECT_EQ(larger->GetMinSize().x, width + 300);
    EXPECT_EQ(larger->GetMinSize().y, 900);
}

TEST_F(ParamPanelTest, FiltersShowOnlyAllowedElements)
{
    // With expert and debug allowed, '|' and ',' need one allowed name and '&' needs both,
    // regardless of case. So 'expert&guest' is hidden, while 'guest|expert&debug' is shown because
    // expert and debug are both allowed. In the layout '&' has to be written as '&amp;'.
    const struct {
        const char* filter;
        bool shown;
    } cases[] = {
        { "expert", true },
        { "Expert", true },
        { "guest", false },
        { "guest|debug", true },
        { "expert&amp;guest", false },
        { "guest,expert", true },
        { "guest|expert&amp;debug", true },
    };
    std::string content;
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "<string path=\"/f" + std::to_string(i) + "\" filter=\"" + cases[i].filter + "\"/>";
    auto* panel = new ParamPanel(&m_source);
    // Filters have to be allowed before Create, which decides what gets built. The empty name
    // between the two commas is dropped, hence the count of two.
    panel->AllowFilter("expert,,debug");
    EXPECT_EQ(panel->GetAllowedFilters().size(), 2u);
    ASSERT_TRUE(panel->Create(
        m_frame, wxString::FromUTF8("<config_layout><page>" + content + "</page></config_layout>")));
    for (size_t i = 0; i < std::size(cases); ++i) {
        wxString value;
        // An element that was filtered out doesn't exist in the panel, so its path is not found.
        EXPECT_EQ(panel->GetParamValue(wxString::Format("/f%zu", i), value), cases[i].shown)
            << cases[i].filter;
    }
}

TEST_F(ParamPanelTest, ApplyWithAnInvalidValueOnTheSecondTabSelectsItAndWritesNothing)
{
    ParamPanel* panel = Build("<config_layout><page><string path=\"/a\"/></page>"
                              "<page><int path=\"/n\"/></page></config_layout>");
    // Starting from the first tab makes the switch to the second one observable.
    panel->GetNotebook()->SetSelection(0);
    Type(FindElement<PP_String>(panel, "/a"), "first");
    Type(FindElement<PP_String>(panel, "/n"), "12x");
    PromptRecorder prompts;
    EXPECT_FALSE(panel->Apply());
    EXPECT_EQ(panel->GetNotebook()->GetSelection(), 1);
    // The text on the first page is valid, but it is held back as well: one invalid value stops
    // the whole Apply before anything is written.
    EXPECT_FALSE(m_source.hasParam("/a"));
    EXPECT_FALSE(m_source.hasParam("/n"));
    // Invalid input is pointed out by selecting its page, without a message box.
    EXPECT_EQ(prompts.Count(), 0u);

    Type(FindElement<PP_String>(panel, "/n"), "12");
    EXPECT_TRUE(panel->Apply());
    EXPECT_EQ(m_source.getString("/a", ""), "first");
    EXPECT_EQ(m_source.getString("/n", ""), "12");
}

TEST_F(ParamPanelTest, FirstElementInPageOrderAnswersForASharedPath)
{
    m_source.setString("/shared", "stored");
    ParamPanel* panel = Build("<config_layout><page><string path=\"/shared\"/></page>"
                              "<page><string path=\"/shared\"/></page></config_layout>");
    // The element is taken from the page itself, because both elements have the same path.
    Type(dynamic_cast<PP_String*>(panel->GetPages().back()->GetElements().front()), "second");
    wxString value;
    EXPECT_TRUE(panel->GetParamValue("/shared", value));
    // The answer is the unedited text of the first page's element, not the 'second' just typed
    // into the other.
    EXPECT_EQ(value, "stored");
    EXPECT_FALSE(panel->GetParamValue("/Shared", value));
}

TEST_F(ParamPanelTest, SelectingTheTreeRootShowsTheEmptyPanelAgain)
{
    ParamPanel* panel = Build("<config_layout treemode=\"true\" title=\"All\"><page title=\"One\">"
                              "<page title=\"Inner\"/></page></config_layout>");
    wxTreeCtrl* tree = panel->GetTree();
    // The layout has a title here, so the root is visible and can be selected.
    EXPECT_FALSE(tree->HasFlag(wxTR_HIDE_ROOT));
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "All");
    ASSERT_EQ(panel->GetPages().size(), 2u);
    // The nested page comes first in GetPages, although its tree item hangs below that of the
    // outer page.
    ParamPanel::PP_Page* inner = panel->GetPages().front();
    ParamPanel::PP_Page* outer = panel->GetPages().back();
    EXPECT_EQ(inner->GetTitle(), "Inner");
    EXPECT_EQ(tree->GetItemParent(inner->m_treeItem), outer->m_treeItem);
    tree->SelectItem(outer->m_treeItem);
    // The page change may need the event loop to run, so the test pumps events until the splitter
    // shows the page.
    EXPECT_TRUE(rtest::PumpUntil([&] { return panel->GetSplitter()->GetWindow2() == outer; }));
    EXPECT_TRUE(outer->IsShown());
    tree->SelectItem(tree->GetRootItem());
    EXPECT_TRUE(
        rtest::PumpUntil([&] { return panel->GetSplitter()->GetWindow2() == panel->GetEmptyPanel(); }));
    // The outer page is hidden and not destroyed when the empty panel takes its place, so it can
    // be shown again.
    EXPECT_FALSE(outer->IsShown());
}

TEST_F(ParamPanelTest, TwoLivePanelsEachEditOnlyTheirOwnSource)
{
    const std::string layout
        = "<config_layout><page><string path=\"/name\"/><bool path=\"/on\" default=\"0\"/>"
          "<group><int path=\"/n\"/></group></page></config_layout>";
    XMLParamSource other;
    ParamPanel* first = Build(layout);
    auto* secondFrame = new wxFrame(nullptr, wxID_ANY, "second");
    ParamPanel* second = Build(layout, wxString(), &other, secondFrame);
    for (ParamPanel* panel : { first, second }) {
        AParamSource* expected = panel == first ? static_cast<AParamSource*>(&m_source) : &other;
        // /n lies inside a group, so this also checks that containers pass the panel's own source
        // on to their children.
        for (const char* path : { "/name", "/n" }) {
            PP_String* element = FindElement<PP_String>(panel, path);
            ASSERT_TRUE(element) << path;
            EXPECT_EQ(element->GetParamSource(), expected) << path;
        }
        EXPECT_EQ(FindElement<PP_Bool>(panel, "/on")->GetParamSource(), expected);
    }
    Type(FindElement<PP_String>(second, "/name"), "settings");
    Type(FindElement<PP_String>(second, "/n"), "3");
    // No click event is sent here. Apply reads the state of the box, and since '1' differs from
    // the default '0' it is written.
    FindElement<PP_Bool>(second, "/on")->SetValue(true);
    EXPECT_TRUE(second->Apply());
    EXPECT_EQ(other.getString("/name", ""), "settings");
    EXPECT_EQ(other.getString("/n", ""), "3");
    EXPECT_EQ(other.getString("/on", ""), "1");
    EXPECT_FALSE(m_source.hasParam("/name"));
    EXPECT_FALSE(m_source.hasParam("/n"));
    EXPECT_FALSE(m_source.hasParam("/on"));
}

// A kind the panel does not know, made by another subscriber; its writes always fail.
class FailingElement : public wxPanel, public PP_SimpleElement {
public:
    explicit FailingElement(AParamSource* params)
        : PP_SimpleElement(params)
    {
    }
    wxWindow* Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath) override
    {
        // Both bases have a Create, so each call is qualified. The element's part takes the layout
        // and base path; the window itself comes into being in the next line, and null reports
        // that it could not.
        PP_SimpleElement::Create(parent, layout, basePath);
        return wxPanel::Create(parent, wxID_ANY) ? this : nullptr;
    }
    // The failure lies in writing alone. The element doesn't override IsSane, so it gets through
    // the validity check and fails when its page is applied.
    bool Apply() override { return false; }
    bool Reset() override { return true; }
};

// Supplies the kind 'failing' to panels through ppEVT_CREATE. An instance has to exist before the
// panel is built, and the destructor disconnects it because the registered handler points to it.
class FailingFactory {
public:
    FailingFactory()
    {
        EventManager::Get().Connect(ppEVT_CREATE,
            new EventManager::Handler<FailingFactory, ParamPanelEvent>(this, &FailingFactory::OnCreate));
    }
    ~FailingFactory() { EventManager::Get().Disconnect(this); }

private:
    void OnCreate(ParamPanelEvent& event)
    {
        if (event.GetString() != "failing") {
            // Skipping leaves other kinds to the other subscribers. Without it the string element
            // on the second page would not be made.
            event.Skip();
            return;
        }
        auto* element = new FailingElement(event.GetParams());
        // Setting m_window hands the finished window to the panel. If Create fails no one else
        // knows the element, so it is deleted here.
        if (element->Create(event.GetParent(), event.GetLayout(), event.GetPath()))
            event.m_window = element;
        else
            delete element;
    }
};

TEST_F(ParamPanelTest, AFailedWriteIsReportedAndFailsApplyWhileTheOtherPagesAreWritten)
{
    FailingFactory factory;
    ParamPanel* panel = Build("<config_layout><page><failing path=\"/f\"/></page>"
                              "<page><string path=\"/s\"/><unknown/></page></config_layout>");
    ASSERT_EQ(panel->GetPages().front()->GetElements().size(), 1u);
    // An unknown kind is left out and the rest of the page is still built.
    EXPECT_EQ(panel->GetPages().back()->GetElements().size(), 1u) << "nobody makes an unknown kind";
    Type(FindElement<PP_String>(panel, "/s"), "kept");
    // The recorder has to be in place before Apply, which reports the failed write through a
    // prompt.
    PromptRecorder prompts;
    EXPECT_FALSE(panel->Apply());
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts[0].message, "Internal error: Unable to apply configuration due to invalid value");
    EXPECT_EQ(prompts[0].caption, "Config-Error");
    EXPECT_EQ(prompts[0].style, wxOK | wxICON_ERROR);
    // The second page is written although the first one failed, in contrast to an invalid value,
    // which stops Apply before any writing.
    EXPECT_EQ(m_source.getString("/s", ""), "kept");
}

TEST_F(ParamPanelTest, ReplacingTheSourceRebindsEveryElementWithoutReloading)
{
    m_source.setString("/s", "first");
    XMLParamSource other;
    other.setString("/s", "second");
    ParamPanel* panel = Page("<group><string path=\"/s\"/></group>");
    // Only the binding changes, also for the element inside the group. The field keeps showing
    // 'first' until Reset reads the new source.
    panel->ReplaceParamSource(&other);
    PP_String* s = FindElement<PP_String>(panel, "/s");
    EXPECT_EQ(s->GetParamSource(), &other);
    EXPECT_EQ(s->GetTextCtrl()->GetValue(), "first");
    panel->Reset();
    EXPECT_EQ(s->GetTextCtrl()->GetValue(), "second");
}

// The sizer item of a window or of a sizer in a container's main sizer.
const wxSizerItem* ItemAt(wxWindow* container, size_t index)
{
    return container->GetSizer()->GetItem(index);
}

// Neighbouring columns share one row, and an element or a break ends it. The five items are the
// row with two columns, the string, the row with 'Right', the row after the break, and the group.
TEST_F(ParamPanelTest, ColumnsShareRowsUntilAnElementOrABreak)
{
    ParamPanel* panel = Page("<column title=\"\"/><column/><string path=\"/s\"/><column title=\"Right\"/>"
                             "<break/><column/><break/><group title=\"G\"/>",
        " path=\"/app\"");
    ParamPanel::PP_Page* page = panel->GetPages().front();
    // The base path gets a final slash, so relative paths can simply be appended.
    EXPECT_EQ(page->GetBasePath(), "/app/");
    wxSizer* sizer = page->GetSizer();
    ASSERT_EQ(sizer->GetItemCount(), 5u);
    // A plain 0 could also mean a null window or sizer pointer, so the cast picks the overload
    // that takes an index.
    ASSERT_TRUE(sizer->GetItem(size_t(0))->IsSizer());
    wxSizer* firstRow = sizer->GetItem(size_t(0))->GetSizer();
    ASSERT_EQ(firstRow->GetItemCount(), 2u);
    // A title attribute puts the column into a static box sizer, so the item holds a sizer.
    // Without the attribute the item holds the column window directly.
    auto* titled = dynamic_cast<wxStaticBoxSizer*>(firstRow->GetItem(size_t(0))->GetSizer());
    ASSERT_TRUE(titled) << "a present but empty title frames the column";
    EXPECT_EQ(titled->GetStaticBox()->GetLabel(), "");
    EXPECT_TRUE(firstRow->GetItem(size_t(1))->IsWindow()) << "no title, no frame";
    EXPECT_TRUE(sizer->GetItem(size_t(1))->IsWindow());
    EXPECT_EQ(sizer->GetItem(size_t(2))->GetSizer()->GetItemCount(), 1u);
    EXPECT_EQ(sizer->GetItem(size_t(3))->GetSizer()->GetItemCount(), 1u);
    auto* group = dynamic_cast<wxStaticBoxSizer*>(sizer->GetItem(size_t(4))->GetSizer());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetStaticBox()->GetLabel(), "G");
    // Four columns, the string and the group make six; breaks and rows are not elements.
    EXPECT_EQ(page->GetElements().size(), 6u);
}

// A filtered column still opens its row, which stays behind empty and is shared by both columns.
// The breaks at the start and end add nothing, so the page has two items but one element.
TEST_F(ParamPanelTest, HiddenColumnsLeaveAnEmptyRowAndBreaksAloneCreateNothing)
{
    ParamPanel* panel
        = Page("<break/><column filter=\"x\"/><column filter=\"y\"/><string path=\"/s\"/><break/>");
    wxSizer* sizer = panel->GetPages().front()->GetSizer();
    ASSERT_EQ(sizer->GetItemCount(), 2u);
    EXPECT_EQ(sizer->GetItem(size_t(0))->GetSizer()->GetItemCount(), 0u);
    EXPECT_EQ(panel->GetPages().front()->GetElements().size(), 1u);
}

TEST_F(ParamPanelTest, ElementsArePlacedByFlagsAndSpace)
{
    LogRecorder debug(1);
    Log::Get().Clear(-1); // what earlier tests left pending is not ours
    debug.Register();
    ParamPanel* panel = Page("<string path=\"/plain\"/>"
                             "<string path=\"/spaced\" space=\"10\"/>"
                             "<string path=\"/left\" space=\"10\" flags=\"SPACE_LEFT\"/>"
                             "<string path=\"/odd\" flags=\"SPACE_LEFT, EXPAND\"/>"
                             "<string path=\"/shaped\" flags=\"noexpand,SHAPED\"/>"
                             "<group flags=\"horizontal\"><string path=\"/h\"/></group>");
    ParamPanel::PP_Page* page = panel->GetPages().front();
    // A space without a side goes on top, and SPACE_LEFT moves it to the left. Without a space
    // attribute the border is 5, which has no effect unless a side flag is set. 'noexpand,SHAPED'
    // removes wxEXPAND and adds nothing. In row 3 the space at the left takes effect in spite of
    // the warning checked below.
    const struct {
        size_t index;
        int proportion;
        int flags;
        int border;
    } cases[] = {
        { 0, 0, wxEXPAND | wxCENTER, 5 },
        { 1, 0, wxEXPAND | wxCENTER | wxTOP, 10 },
        { 2, 0, wxEXPAND | wxCENTER | wxLEFT, 10 },
        { 3, 1, wxCENTER | wxLEFT, 5 },
        { 4, 0, wxCENTER, 5 },
    };
    for (const auto& c : cases) {
        const wxSizerItem* item = ItemAt(page, c.index);
        EXPECT_EQ(item->GetProportion(), c.proportion) << c.index;
        EXPECT_EQ(item->GetFlag(), c.flags) << c.index;
        EXPECT_EQ(item->GetBorder(), c.border) << c.index;
    }
    // One message for the whole page: the flag list with a blank after its comma is reported as a
    // single unknown flag, and the other lists are accepted.
    ASSERT_EQ(debug.messages.size(), 1u);
    EXPECT_NE(debug.messages[0].text.find(
                  "]: WARNING: ParamPanel: unknown flag 'SPACE_LEFT, EXPAND' for element 'string'"),
        std::string::npos)
        << debug.messages[0].text;
    // The start of the log line is left open except for its length, here 13 characters up to the
    // closing bracket.
    EXPECT_EQ(debug.messages[0].text.find("] [Create]:"), 13u) << debug.messages[0].text;
    PP_String* horizontal = FindElement<PP_String>(panel, "/h");
    const wxSizerItem* item = horizontal->GetContainingSizer()->GetItem(horizontal);
    // In a horizontal group a child gets proportion 1 instead of wxEXPAND, so it grows along the
    // row.
    EXPECT_EQ(item->GetProportion(), 1);
    EXPECT_EQ(item->GetFlag(), wxCENTER);
}

TEST_F(ParamPanelTest, WidthsAlignOverTextEditorsButNotCheckBoxes)
{
    ParamPanel* panel = Page(
        "<string path=\"/a\" label=\"short\"/><bool path=\"/b\" label=\"a much longer check box label\"/>"
        "<string path=\"/c\" label=\"a longer label\"/>");
    PP_String* a = FindElement<PP_String>(panel, "/a");
    PP_String* c = FindElement<PP_String>(panel, "/c");
    EXPECT_EQ(a->GetLabelWidth(), c->GetLabelWidth());
    // The common label width is that of the widest text editor label. The check box has a longer
    // one, but including it would push the text fields too far right.
    EXPECT_EQ(a->GetLabelWidth(), c->GetLabelCtrl()->GetBestSize().x);
    EXPECT_EQ(a->GetValueWidth(), c->GetValueWidth());
}

// A page's own Apply goes through its children without the check the panel makes beforehand. The
// invalid /n makes the result false, yet /s is already written, so a caller who wants all or
// nothing has to ask IsSane first.
TEST_F(ParamPanelTest, ApplyOfAContainerGoesOnAfterAFailingChild)
{
    ParamPanel* panel = Page("<int path=\"/n\"/><string path=\"/s\"/>");
    Type(FindElement<PP_String>(panel, "/n"), "x");
    Type(FindElement<PP_String>(panel, "/s"), "written");
    ParamPanel::PP_Page* page = panel->GetPages().front();
    EXPECT_FALSE(page->IsSane());
    EXPECT_FALSE(page->Apply());
    EXPECT_EQ(m_source.getString("/s", ""), "written");
    wxString value = "untouched";
    EXPECT_FALSE(page->GetParamValue("/none", value));
    // The output argument keeps its old content when the path isn't found.
    EXPECT_EQ(value, "untouched");
}

// Wraps one string element in the given number of groups, so finding /deep proves that the
// innermost group was built. Zero levels give the bare element.
std::string NestedGroups(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<group>";
    text += "<string path=\"/deep\"/>";
    for (int i = 0; i < levels; ++i)
        text += "</group>";
    return text;
}

TEST_F(ParamPanelTest, ContainersNestSixtyFourDeepAndNoDeeper)
{
    // The page itself counts as a level. With a limit of 64, the page and 63 groups just fit, and
    // one more group is too many.
    ParamPanel* deep = Page(NestedGroups(ParamPanel::PP_Page::MaxNesting - 1));
    EXPECT_TRUE(FindElement<PP_String>(deep, "/deep"));

    LogRecorder log(0);
    Log::Get().Clear(-1); // what earlier tests left pending is not ours
    log.Register();
    ParamPanel* tooDeep = Page(NestedGroups(ParamPanel::PP_Page::MaxNesting));
    // The whole page is given up when a container inside it can't be made; no page cut off at the
    // limit is left.
    EXPECT_TRUE(tooDeep->GetPages().empty());
    ASSERT_FALSE(log.messages.empty());
    // The failure is logged from the inside out: first the element that was refused, with an empty
    // path because the groups have none, and last the page.
    EXPECT_EQ(log.messages.front().text, "PP_Panel: unable to create element (path '')");
    EXPECT_EQ(log.messages.back().text, "ParamPanel: unable to create page 'Page 1'");
}

} // namespace
