/*
 * Checks the drop-down element of a parameter panel and the panel variant that swaps its contents
 * with the selected entry. The tests build a panel from layout XML, look elements up by path,
 * simulate a user's choice with Pick, and compare the control, the announced change and m_source.
 * Values have to be in m_source before the page is built if an element is to start with them, and
 * an edit is looked for in the source after Apply. ListRewriter is a subscriber that replaces the
 * offered list while elements are being created.
 */
#include "wxQZ/ParamPanel/PP_Choice.h"

#include "ParamPanelTestSupport.h"
#include "wxQZ/ParamPanel/PP_BasePanel.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/stattext.h>

using namespace wxQZ;

namespace {

using PP_ChoiceTest = PanelTest;

std::vector<std::string> Strings(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& s : list)
        out.push_back(s.utf8_string());
    return out;
}

std::vector<std::string> Shown(const PP_Choice* choice)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < choice->GetChoiceCtrl()->GetCount(); ++i)
        out.push_back(choice->GetChoiceCtrl()->GetString(i).utf8_string());
    return out;
}

// Picks entry i as the user does: the list changes, then the toolkit reports it.
void Pick(PP_Choice* choice, int i)
{
    wxChoice* list = choice->GetChoiceCtrl();
    // SetSelection sends no event of its own, so the wxEVT_CHOICE a real pick would cause is built
    // by hand below.
    list->SetSelection(i);
    wxCommandEvent picked(wxEVT_CHOICE, list->GetId());
    picked.SetEventObject(list);
    picked.SetInt(i);
    // ProcessEvent runs the handlers before it returns, so callers can check the effects right
    // after Pick.
    list->GetEventHandler()->ProcessEvent(picked);
}

using List = std::vector<std::string>;

// With value_sep ':' the entry '1:one' shows 'one' and stores '1', while 'two' has no separator
// and serves as both value and caption.
TEST_F(PP_ChoiceTest, EntriesSplitIntoCaptionsAndValues)
{
    m_source.setString("/v", "1");
    ParamPanel* panel = Page("<choice path=\"/c\" choices=\"a,b,c\" default=\"b\"/>"
                             "<choice path=\"/v\" choices=\"1:one,two\" value_sep=\":\"/>"
                             "<choice path=\"/s\" choices=\"x,y;z\" choice_sep=\";\"/>"
                             "<choice path=\"/e\" choices=\"a,,c,\"/>");
    auto* c = FindElement<PP_Choice>(panel, "/c");
    EXPECT_EQ(Shown(c), (List { "a", "b", "c" }));
    // Without value_sep no value list is kept and the captions act as the values.
    EXPECT_TRUE(c->GetValues().empty());
    EXPECT_EQ(c->GetValue(), "b");
    auto* v = FindElement<PP_Choice>(panel, "/v");
    EXPECT_EQ(Shown(v), (List { "one", "two" }));
    EXPECT_EQ(Strings(v->GetValues()), (List { "1", "two" }));
    EXPECT_EQ(v->GetChoiceCtrl()->GetSelection(), 0);
    EXPECT_EQ(v->GetValueIndex("two"), 1);
    // The value list of /v is compared exactly, whereas the captions of /c below are matched
    // without regard to case.
    EXPECT_EQ(v->GetValueIndex("TWO"), -1);
    EXPECT_EQ(c->GetValueIndex("C"), 2);
    // A given choice_sep replaces the comma, so 'x,y' stays one caption.
    EXPECT_EQ(Shown(FindElement<PP_Choice>(panel, "/s")), (List { "x,y", "z" }));
    // Empty entries count, also the one after a trailing separator: 'a,,c,' gives four.
    EXPECT_EQ(Shown(FindElement<PP_Choice>(panel, "/e")), (List { "a", "", "c", "" }));

    ChangeRecorder changes;
    Pick(v, 1);
    ASSERT_EQ(changes.changes.size(), 1u);
    EXPECT_EQ(changes.Last().text, "two");
    EXPECT_EQ(changes.Last().valid, 1);
    // 'a' differs from the default 'b' and is written; going back to entry 1 makes the next Apply
    // take the parameter out again.
    Pick(c, 0);
    EXPECT_TRUE(panel->Apply());
    EXPECT_EQ(m_source.getString("/v", ""), "two");
    EXPECT_EQ(m_source.getString("/c", ""), "a");
    Pick(c, 1);
    EXPECT_TRUE(panel->Apply());
    EXPECT_FALSE(m_source.hasParam("/c")) << "the default is removed";
}

// Opening and confirming a panel must not destroy a value the list doesn't know. Nothing is
// selected, and Apply succeeds without replacing '9' by the empty text GetValue returns.
TEST_F(PP_ChoiceTest, AStoredValueWithoutEntryLeavesTheListAloneUntilPicked)
{
    m_source.setString("/v", "9");
    m_source.setString("/c", "zz");
    ParamPanel* panel = Page("<choice path=\"/v\" choices=\"1:one,2:two\" value_sep=\":\"/>"
                             "<choice path=\"/c\" choices=\"a,b\"/>");
    auto* v = FindElement<PP_Choice>(panel, "/v");
    EXPECT_EQ(v->GetChoiceCtrl()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(v->GetValue(), "");
    EXPECT_TRUE(panel->Apply());
    EXPECT_EQ(m_source.getString("/v", ""), "9") << "nothing picked, nothing written";
    EXPECT_EQ(m_source.getString("/c", ""), "zz");
}

// The marker is dropped with the comma behind it. '@default,a' becomes 'a', but in 'a,@default' no
// comma follows, so 'a,' remains and ends in an empty entry.
TEST_F(PP_ChoiceTest, DefaultMarkerGoesAwayWithItsSeparator)
{
    ParamPanel* panel
        = Page("<choice path=\"/a\" choices=\"@default,a\"/><choice path=\"/b\" choices=\"a,@default\"/>");
    EXPECT_EQ(Shown(FindElement<PP_Choice>(panel, "/a")), (List { "a" }));
    EXPECT_EQ(Shown(FindElement<PP_Choice>(panel, "/b")), (List { "a", "" }));
}

// Rewrites or leaves the offered list text and remembers the separator it saw.
class ListRewriter {
public:
    explicit ListRewriter(wxString replacement)
        : m_replacement(std::move(replacement))
    {
        EventManager::Get().Connect(ppEVT_CHOICE_STRING,
            new EventManager::Handler<ListRewriter, wxCommandEvent>(this, &ListRewriter::OnList));
    }
    // The handler points to this object, so it has to be disconnected before the object is gone.
    ~ListRewriter() { EventManager::Get().Disconnect(this); }

    std::vector<int> separators;

private:
    void OnList(wxCommandEvent& event)
    {
        separators.push_back(event.GetInt());
        // The event carries the text back to its sender, so SetString is how a subscriber answers.
        if (event.GetString() == "@materials")
            event.SetString(m_replacement);
        event.Skip();
    }
    wxString m_replacement;
};

TEST_F(PP_ChoiceTest, SubscribersMayRewriteTheOfferedList)
{
    // The rewriter must exist before the page is built, because the lists are offered during
    // creation.
    ListRewriter rewriter("BK7,SF10");
    ParamPanel* panel
        = Page("<choice path=\"/m\" choices=\"@materials\"/><choice path=\"/k\" choices=\"a,b\"/>"
               "<choice path=\"/n\"/>");
    EXPECT_EQ(Shown(FindElement<PP_Choice>(panel, "/m")), (List { "BK7", "SF10" }));
    EXPECT_EQ(Shown(FindElement<PP_Choice>(panel, "/k")), (List { "a", "b" }));
    EXPECT_EQ(Shown(FindElement<PP_Choice>(panel, "/n")), List {});
    // Three elements but two events: /n has no choices and offers nothing. 44 is the character
    // code of the comma, the separator used here.
    EXPECT_EQ(rewriter.separators, (std::vector<int> { 44, 44 }));
}

// Neither element has a label attribute. The choice takes what follows the last slash of the base
// path '/app/', which is empty; the text element takes 'mode' from its own path.
TEST_F(PP_ChoiceTest, ChoiceLabelsComeFromTheBasePathTextLabelsFromTheirOwn)
{
    ParamPanel* panel
        = Page("<choice path=\"mode\" choices=\"a\"/><string path=\"mode\"/>", " path=\"/app\"");
    auto* choice = FindElement<PP_Choice>(panel, "/app/mode");
    auto* text = FindElement<PP_String>(panel, "/app/mode");
    ASSERT_TRUE(choice);
    ASSERT_TRUE(text);
    // The label is reached as the first child window, so this depends on it being created before
    // the list.
    EXPECT_EQ(dynamic_cast<wxStaticText*>(choice->GetChildren()[0])->GetLabel(), "");
    EXPECT_EQ(text->GetLabelCtrl()->GetLabel(), "mode");
}

const char* const kCases
    = "<case value=\"a\"><int path=\"x\"/></case><case value=\"b\"><string path=\"y\"/></case>";

TEST_F(PP_ChoiceTest, AChoicePanelStoresItsValueAndItsCasesBesideIt)
{
    m_source.setString("/app/mode", "a");
    ParamPanel* panel = Page(std::string("<choice_panel path=\"mode\" choices=\"a,b,c\" title=\"Mode\">")
            + kCases + "</choice_panel>",
        " path=\"/app\"");
    auto* choicePanel = FindElement<PP_ChoicePanel>(panel, "/app/");
    ASSERT_TRUE(choicePanel);
    EXPECT_EQ(choicePanel->GetChoice()->GetPath(), "/app/mode");
    ASSERT_TRUE(choicePanel->GetSubPanel());
    auto* x = FindElement<PP_String>(choicePanel->GetSubPanel(), "/app/x");
    ASSERT_TRUE(x);
    // This 5 is never applied. Picking entry 1 drops the editor together with its pending text,
    // which is why /app/x is missing from the source later.
    Type(x, "5");
    Pick(choicePanel->GetChoice(), 1);
    ASSERT_TRUE(choicePanel->GetSubPanel());
    EXPECT_FALSE(FindElement<PP_String>(panel, "/app/x")) << "the other case's editor is gone";
    Type(FindElement<PP_String>(panel, "/app/y"), "text");
    EXPECT_TRUE(panel->Apply());
    EXPECT_EQ(m_source.getString("/app/mode", ""), "b");
    EXPECT_EQ(m_source.getString("/app/y", ""), "text");
    EXPECT_FALSE(m_source.hasParam("/app/x"));

    Pick(choicePanel->GetChoice(), 2);
    EXPECT_FALSE(choicePanel->GetSubPanel()) << "no case for c";
    EXPECT_TRUE(panel->Apply());
    EXPECT_EQ(m_source.getString("/app/mode", ""), "c");
}

// A cached case stays part of the panel while hidden: its invalid '12x' still blocks Apply and
// still answers GetParamValue. Without caching the editor is dropped and made anew, so '12x' is
// forgotten and the field comes back empty.
TEST_F(PP_ChoiceTest, HiddenCachedCasesKeepTheirValuesAndTheirValidity)
{
    ParamPanel* cached = Page(std::string("<choice_panel path=\"/m\" choices=\"a,b\" cached=\"true\">")
        + kCases + "</choice_panel>");
    ParamPanel* rebuilt
        = Page(std::string("<choice_panel path=\"/m\" choices=\"a,b\">") + kCases + "</choice_panel>");
    for (ParamPanel* panel : { cached, rebuilt }) {
        auto* choicePanel = FindElement<PP_ChoicePanel>(panel, "/");
        Pick(choicePanel->GetChoice(), 0);
        Type(FindElement<PP_String>(panel, "/x"), "12x");
        Pick(choicePanel->GetChoice(), 1);
        const bool isCached = panel == cached;
        EXPECT_EQ(choicePanel->IsSane(), !isCached);
        EXPECT_EQ(panel->Apply(), !isCached);
        wxString value;
        EXPECT_EQ(choicePanel->GetParamValue("/x", value), isCached);
        Pick(choicePanel->GetChoice(), 0);
        EXPECT_EQ(FindElement<PP_String>(panel, "/x")->GetTextCtrl()->GetValue(), isCached ? "12x" : "");
    }
}

} // namespace
