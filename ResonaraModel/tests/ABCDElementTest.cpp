// The element base: its node, load, save and clone, ids in a document, names, the parent
// chain and the layout look-up.
#include "ElementTestSupport.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "wxQZ/Debug/Debug.h"

#include <gtest/gtest.h>

namespace {

// Returns the attributes in the order they stand in the node, so the comparisons below check the
// order of attributes as well as their values.
std::vector<std::pair<std::string, std::string>> Attributes(const TiXmlElement& node)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const TiXmlAttribute* a = node.FirstAttribute(); a; a = a->Next())
        out.emplace_back(a->NameTStr(), a->ValueStr());
    return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(Element, NewElementGetsADefaultNode)
{
    PlainConstructor constructor;
    PlainElement element(constructor);
    // No node exists yet, so this name cannot come from a "name" attribute. The same text is
    // written into the default node once Load(nullptr) builds it.
    EXPECT_EQ(element.GetName(), "Plain thing");
    EXPECT_FALSE(element.IsOk());
    EXPECT_EQ(element.GetParameter(), nullptr);
    EXPECT_TRUE(element.Load(nullptr));
    EXPECT_TRUE(element.IsOk());
    EXPECT_EQ(element.GetParameter()->ValueStr(), "elem");
    EXPECT_EQ(Attributes(*element.GetParameter()),
        (Pairs { { "typeid", "Plain" }, { "name", "Plain thing" }, { "condition", "" } }));
    // The default node carries no "id" attribute. The id stays 0 until the element joins a
    // document.
    EXPECT_EQ(element.GetId(), 0u);
}

TEST(Element, LoadCopiesTheNodeAndTakesItsId)
{
    PlainConstructor constructor;
    PlainElement element(constructor);
    const TiXmlElement node = ParseNode(
        "<elem typeid=\"Plain\" id=\"17\" name=\"Fold mirror\" d=\"2*3\"><inner x=\"1\"/></elem>");
    EXPECT_TRUE(element.Load(&node));
    EXPECT_EQ(element.GetId(), 17u);
    EXPECT_EQ(element.GetName(), "Fold mirror");
    // The source node has no "condition", so Load adds an empty one behind the attributes it
    // copied. The order of the others is kept.
    EXPECT_EQ(Attributes(*element.GetParameter()),
        (Pairs { { "typeid", "Plain" }, { "id", "17" }, { "name", "Fold mirror" }, { "d", "2*3" },
            { "condition", "" } }));
    ASSERT_TRUE(element.GetParameter()->FirstChildElement("inner"));
    // The element works on its own copy, so later edits do not reach the caller's node and the
    // caller may destroy it.
    EXPECT_NE(element.GetParameter(), &node);
}

TEST(Element, UnreadableIdKeepsTheCurrentOne)
{
    PlainConstructor constructor;
    // 4294967296 is 2 to the power 32, one more than a 32-bit unsigned id can hold. If it were cut
    // to 32 bits it would become 0 and replace the 9.
    for (const char* id : { "abc", "-3", "4294967296", "" }) {
        SCOPED_TRACE(id);
        PlainElement element(constructor);
        const TiXmlElement first = ParseNode("<elem typeid=\"Plain\" id=\"9\"/>");
        element.Load(&first);
        const TiXmlElement second = ParseNode(std::string("<elem typeid=\"Plain\" id=\"") + id + "\"/>");
        element.Load(&second);
        EXPECT_EQ(element.GetId(), 9u);
    }
}

TEST(Element, BadNodeIsAFailedCheckAndTheElementKeepsItsNode)
{
    PromptCapture prompts;
    PlainConstructor constructor;
    PlainElement element(constructor);
    const TiXmlElement good = ParseNode("<elem typeid=\"Plain\" d=\"5\"/>");
    element.Load(&good);
    struct Case {
        std::string xml;
        std::string message;
    };
    // Each node breaks one condition: the tag must be "elem", a typeid must be present, and it
    // must equal the constructor's id including case, so "plain" does not match "Plain".
    const Case cases[] = {
        { "<element typeid=\"Plain\"/>", "Expected different tag name" },
        { "<elem name=\"x\"/>", "Missing typeid" },
        { "<elem typeid=\"plain\"/>", "Typeid differs from constructor id" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const TiXmlElement bad = ParseNode(c.xml);
        try {
            element.Load(&bad);
            ADD_FAILURE() << "no failure";
        } catch (const wxQZ::Debug::Failure& failure) {
            EXPECT_EQ(failure.getMessage(), c.message);
        }
        // A check that fails throws out of Load. The node loaded before must still be there with
        // its d of 5, so Load may not give up the old node before the new one has passed.
        ASSERT_NE(element.GetParameter(), nullptr);
        std::string d;
        EXPECT_TRUE(element.GetParameter("d", d, false));
        EXPECT_EQ(d, "5");
    }

    // An element without type cannot load a node at all.
    Scope typeless;
    try {
        // This node loaded without trouble above, so the failure can only come from the element
        // having no constructor.
        typeless.Load(&good);
        ADD_FAILURE() << "no failure";
    } catch (const wxQZ::Debug::Failure& failure) {
        EXPECT_EQ(failure.getMessage(), "No constructor");
    }
}

TEST(Element, SaveAppendsACopyAndCloneCarriesTheParameters)
{
    PlainConstructor constructor;
    Scope scope;
    PlainElement element(constructor);
    const TiXmlElement node = ParseNode("<elem typeid=\"Plain\" id=\"4\" name=\"Lens\" f=\"100\"/>");
    element.Load(&node);
    element.SetParent(&scope);

    TiXmlElement parent("group");
    // With a child already present, the look-up of the second child below shows that Save appends
    // and does not replace or insert in front. The parent takes ownership of the linked node.
    parent.LinkEndChild(new TiXmlElement("first"));
    EXPECT_TRUE(element.Save(&parent));
    const TiXmlElement* saved = parent.FirstChildElement()->NextSiblingElement();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ValueStr(), "elem");
    EXPECT_EQ(Attributes(*saved), Attributes(*element.GetParameter()));

    // Clone hands over a new object that the caller must delete. It keeps constructor, id and
    // parameters but not the parent set above, so the caller has to place it in a tree itself.
    std::unique_ptr<ABCD::Element> clone(element.Clone());
    EXPECT_EQ(clone->GetConstructor(), &constructor);
    EXPECT_EQ(clone->GetId(), 4u);
    EXPECT_EQ(clone->GetName(), "Lens");
    EXPECT_EQ(clone->GetParent(), nullptr);
    EXPECT_EQ(clone->GetOwner(), nullptr);
    EXPECT_EQ(Attributes(*clone->GetParameter()), Attributes(*element.GetParameter()));

    PlainElement unloaded(constructor);
    TiXmlElement untouched("group");
    // Without a Load there is no node to copy, so Save returns false and leaves the target as it
    // was.
    EXPECT_FALSE(unloaded.Save(&untouched));
    EXPECT_EQ(untouched.FirstChild(), nullptr);
}

TEST(Element, JoiningADocumentSettlesTheId)
{
    PlainConstructor constructor;
    ABCDFile document;
    EXPECT_EQ(document.GetId(), 1u);
    EXPECT_EQ(document.FindElementById(1), &document);

    PlainElement fresh(constructor);
    fresh.Load(nullptr);
    // The document holds id 1 itself, so an element without an id draws 2, which is also written
    // into its node so that a save keeps it.
    fresh.SetOwner(&document);
    EXPECT_EQ(fresh.GetId(), 2u);
    EXPECT_EQ(AttributeOf(fresh, "id"), "2");
    // Setting the same owner again must not draw another id.
    fresh.SetOwner(&document);
    EXPECT_EQ(fresh.GetId(), 2u);

    // An id above the counter is kept and raises it.
    PlainElement loaded(constructor);
    const TiXmlElement node = ParseNode("<elem typeid=\"Plain\" id=\"12\"/>");
    loaded.Load(&node);
    loaded.SetOwner(&document);
    EXPECT_EQ(loaded.GetId(), 12u);
    // This call uses up 13, which is why the next element to need an id gets 14.
    EXPECT_EQ(document.NewId(), 13u);

    // The document's own id is never given to an element.
    PlainElement clash(constructor);
    const TiXmlElement one = ParseNode("<elem typeid=\"Plain\" id=\"1\"/>");
    clash.Load(&one);
    clash.SetOwner(&document);
    EXPECT_EQ(clash.GetId(), 14u);
    EXPECT_EQ(AttributeOf(clash, "id"), "14");

    // Leaving the document keeps the id.
    clash.SetOwner(nullptr);
    EXPECT_EQ(clash.GetOwner(), nullptr);
    EXPECT_EQ(clash.GetId(), 14u);
}

TEST(Element, SetNameReportsTheChangeUpTheParentChain)
{
    PlainConstructor constructor;
    Scope scope;
    PlainElement element(constructor);
    element.SetParent(&scope);
    // Without a node SetName returns false, yet the name is stored and can be read back.
    EXPECT_FALSE(element.SetName("Before loading"));
    EXPECT_EQ(element.GetName(), "Before loading");
    element.Load(nullptr);
    EXPECT_TRUE(element.SetName("M1 %not expanded%"));
    EXPECT_EQ(element.GetName(), "M1 %not expanded%");
    EXPECT_EQ(AttributeOf(element, "name"), "M1 %not expanded%");
    // Two names were set and the scope holds two entries, so the call that returned false was
    // reported as well.
    EXPECT_EQ(scope.modified, (std::vector<int> { 1, 1 }));

    // Parameter edits report nothing themselves.
    element.SetParameter("x", "3");
    element.ClearParameter("x");
    element.ClearParameter("never there");
    EXPECT_EQ(scope.modified.size(), 2u);
    EXPECT_EQ(AttributeOf(element, "x"), "<missing>");
}

TEST(Element, IsAncestorFollowsTheParentChain)
{
    PlainConstructor constructor;
    Scope grandparent, parent;
    parent.SetParent(&grandparent);
    PlainElement element(constructor);
    element.SetParent(&parent);
    EXPECT_FALSE(element.IsAncestor(&element));
    EXPECT_TRUE(element.IsAncestor(&parent));
    EXPECT_TRUE(element.IsAncestor(&grandparent));
    // Null stands for the end of the parent chain and counts as an ancestor.
    EXPECT_TRUE(element.IsAncestor(nullptr));
    EXPECT_FALSE(grandparent.IsAncestor(&element));
}

TEST(Element, GetParameterFallsBackToTheLayoutDefault)
{
    ASSERT_TRUE(
        ABCD::ElementManager::Get().LoadLayout(std::string(RESONARA_TEST_DATA) + "/layouts_plain.xml"));
    PlainConstructor constructor;
    PlainElement element(constructor);
    element.Load(nullptr);
    std::string value = "untouched";
    // The last argument decides whether the layout default may be used. When nothing is found the
    // output string is left alone, so callers can preset it.
    EXPECT_FALSE(element.GetParameter("length", value, false));
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(element.GetParameter("length", value, true));
    // The default comes back as its formula text, not as the computed 250.
    EXPECT_EQ(value, "1000/4");
    EXPECT_FALSE(element.GetParameter("nowhere", value, true));
    EXPECT_EQ(value, "1000/4");
    // A parameter that is present but empty still counts as set, so it wins over the layout
    // default.
    element.SetParameter("length", "");
    EXPECT_TRUE(element.GetParameter("length", value, true));
    EXPECT_EQ(value, "");
    ASSERT_TRUE(element.GetParameterLayout("count"));
    EXPECT_EQ(element.GetParameterLayout("count")->ValueStr(), "int");
}

TEST(FindParameterInLayout, SearchesContainersOnlyAndTakesTheFirstMatch)
{
    // The name "deep" occurs three times. The one in "info" comes first but is not searched, the
    // one inside two nested groups is found with default 2, and the one in "vars" comes too late.
    const TiXmlElement layout
        = ParseNode("<element typeid=\"T\">"
                    "<info><double name=\"deep\" formula=\"1\"/></info>"
                    "<group><group><double name=\"deep\" default=\"2\"/></group></group>"
                    "<vars><string name=\"deep\" default=\"3\"/></vars>"
                    "<double name=\"top\"/>"
                    "<loop default=\"x\"><double name=\"inloop\"/></loop>"
                    "</element>");
    const TiXmlElement* deep = ABCD::FindParameterInLayout("deep", &layout);
    ASSERT_TRUE(deep);
    // Attribute with a std::string returns a pointer that is null when the attribute is absent.
    // The entry in "info" has no "default", so finding that one would dereference null here.
    EXPECT_EQ(*deep->Attribute(std::string("default")), "2");
    EXPECT_TRUE(ABCD::FindParameterInLayout("top", &layout));
    // A "loop" is not a container for the search, so names inside it stay hidden. The next look-up
    // shows that case matters.
    EXPECT_FALSE(ABCD::FindParameterInLayout("inloop", &layout));
    EXPECT_FALSE(ABCD::FindParameterInLayout("Top", &layout));
    EXPECT_FALSE(ABCD::FindParameterInLayout("top", nullptr));
}

} // namespace
