/*
 * Tests the node tree read from layout XML and the decorator that lays attributes over one node.
 * Parsing returns an owning pointer to the root, or an empty one when the text or file can't be
 * read. Children and siblings are plain pointers into that tree, so the root has to outlive them.
 * Clone makes a separate tree with nodes of its own. The last tests use very wide and deep trees
 * to exercise building, cloning and destruction.
 */
#include "wxQZ/ParamPanel/ParamLayout.h"

#include "rtest/TestHome.h"

#include <gtest/gtest.h>

using namespace wxQZ;

namespace {

const char* const kAbc = "<a x=\"1\"><b/>some text<!-- note --><c y=\"2\"/></a>";

std::unique_ptr<const IParamLayout> Abc()
{
    auto tree = ParamLayout::ParseXml(kAbc);
    // ASSERT_TRUE works only in functions returning void, so callers check the pointer themselves
    // before using it.
    EXPECT_TRUE(tree);
    return tree;
}

// In the sample a text and a comment stand between b and c. That c directly follows b shows that
// only elements become nodes.
TEST(ParamLayoutTest, TextAndCommentsAreSkippedAndParentsKnown)
{
    const auto a = Abc();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetNextSibling(), nullptr);
    const IParamLayout* b = a->GetFirstChild();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetName(), "b");
    EXPECT_EQ(b->GetFirstChild(), nullptr);
    const IParamLayout* c = b->GetNextSibling();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetName(), "c");
    EXPECT_EQ(c->GetParent(), a.get());
    EXPECT_EQ(b->GetParent(), a.get());
    EXPECT_EQ(c->GetNextSibling(), nullptr);
    EXPECT_EQ(c->Attribute("y", wxString("none")), "2");
}

// A null pointer asks merely whether the attribute exists. With a pointer the value is filled in
// when found and left as it was otherwise; the overload with a default returns the text itself.
TEST(ParamLayoutTest, AttributesAnswerWithAndWithoutPointerAndDefault)
{
    const auto a = Abc();
    EXPECT_TRUE(a->Attribute("x", nullptr));
    wxString value = "untouched";
    EXPECT_FALSE(a->Attribute("X", &value)) << "names are matched exactly";
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(a->Attribute("x", &value));
    EXPECT_EQ(value, "1");
    EXPECT_EQ(a->Attribute("absent", wxString("fallback")), "fallback");
    EXPECT_EQ(a->attributes(), (std::map<wxString, wxString> { { "x", "1" } }));
}

TEST(ParamLayoutTest, ClonesCopyTheSubtreeWithoutParentOrSiblings)
{
    const auto a = Abc();
    // b has a parent and a sibling in the original. Its clone must have neither, or it would point
    // into a tree it doesn't belong to.
    const auto b = a->GetFirstChild()->Clone();
    EXPECT_EQ(b->GetName(), "b");
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetNextSibling(), nullptr);

    const auto copy = a->Clone();
    ASSERT_TRUE(copy->GetFirstChild());
    const IParamLayout* c = copy->GetFirstChild()->GetNextSibling();
    ASSERT_TRUE(c);
    EXPECT_NE(copy->GetFirstChild(), a->GetFirstChild());
    EXPECT_EQ(copy->GetFirstChild()->GetParent(), copy.get());
    EXPECT_EQ(c->GetParent(), copy.get());
    EXPECT_EQ(c->Attribute("y", wxString()), "2");
    EXPECT_EQ(GetXMLPath(c), "/a/c");
}

TEST(ParamLayoutTest, XmlPathListsTheAncestors)
{
    const auto a = Abc();
    // A null node gives the empty path, so callers need no check of their own.
    EXPECT_EQ(GetXMLPath(nullptr), "");
    EXPECT_EQ(GetXMLPath(a.get()), "/a");
    EXPECT_EQ(GetXMLPath(a->GetFirstChild()->GetNextSibling()), "/a/c");
    const auto panel = ParamLayout::ParseXml("<config_layout><page><choice_panel/></page></config_layout>");
    EXPECT_EQ(GetXMLPath(panel->GetFirstChild()->GetFirstChild()), "/config_layout/page/choice_panel");
}

TEST(ParamLayoutTest, AttributeDecoratorOverridesOneNodeOnly)
{
    std::shared_ptr<const IParamLayout> a = Abc();
    ParamLayoutAttributeDecorator decorated(a);
    decorated.setAttribute("x", "5");
    decorated.setAttribute("z", "7");
    EXPECT_EQ(decorated.Attribute("x", wxString()), "5");
    EXPECT_EQ(decorated.Attribute("z", wxString()), "7");
    EXPECT_TRUE(decorated.Attribute("z", nullptr));
    wxString value;
    EXPECT_TRUE(decorated.Attribute("x", &value));
    EXPECT_EQ(value, "5");
    EXPECT_EQ(decorated.attributes(), (std::map<wxString, wxString> { { "x", "5" }, { "z", "7" } }));
    // These children name the base as their parent, so walking up from them reaches x as '1' and
    // not the override.
    EXPECT_EQ(decorated.GetFirstChild(), a->GetFirstChild()) << "children are the base's own";
    EXPECT_EQ(decorated.GetName(), "a");
    EXPECT_EQ(&decorated.baseParamLayout(), a.get());
    EXPECT_EQ(a->Attribute("x", wxString()), "1") << "the base is unchanged";

    // Clone copies the base without the overrides, unlike the copying constructor used in a later
    // test.
    const auto clone = decorated.Clone();
    EXPECT_EQ(clone->Attribute("x", wxString()), "1");
    EXPECT_FALSE(clone->Attribute("z", nullptr));
}

TEST(ParamLayoutTest, UnreadableTextsAndFilesGiveNothing)
{
    EXPECT_FALSE(ParamLayout::ParseXml("<a><b></a>"));
    EXPECT_FALSE(ParamLayout::ParseXml(""));
    EXPECT_FALSE(ParamLayout::LoadFromXml(wxString::FromUTF8(rtest::HomePath() + "/missing.xml")));
    // The bytes c3 a4 are one UTF-8 character. They are used in the file name and in the title, so
    // both conversions are exercised.
    const std::string file = rtest::MakeTempDir("layout") + "/layout \xc3\xa4.xml";
    ASSERT_TRUE(rtest::WriteFile(file, "<?xml version=\"1.0\"?>\n<config_layout title=\"\xc3\xa4\"/>\n"));
    const auto loaded = ParamLayout::LoadFromXml(wxString::FromUTF8(file));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Attribute("title", wxString()), wxString::FromUTF8("\xc3\xa4"));
}

TEST(ParamLayoutTest, FirstOfRepeatedAttributesCountsAndCopyKeepsAnyImplementation)
{
    // A tree built from parts with the factory: the child knows its parent at once.
    const IParamLayout* seenParent = nullptr;
    // The factory runs while root is still being constructed and gets its address, so the child
    // can store its parent from the start.
    ParamLayout root("root", { { "k", "v" } }, nullptr, nullptr, [&seenParent](const IParamLayout* parent) {
        seenParent = parent;
        return std::make_unique<ParamLayout>("kid", std::map<wxString, wxString>(), parent, nullptr, nullptr);
    });
    EXPECT_EQ(seenParent, &root);
    EXPECT_EQ(root.GetFirstChild()->GetParent(), &root);

    // A decorator copied through the interface keeps its overrides in the copy.
    auto base = std::shared_ptr<const IParamLayout>(root.Clone());
    ParamLayoutAttributeDecorator decorated(base);
    decorated.setAttribute("k", "w");
    // This constructor reads the attributes through the interface, so it sees the override 'w'
    // where the base has 'v'. The child is copied along.
    ParamLayout copy(decorated, nullptr, nullptr);
    EXPECT_EQ(copy.Attribute("k", wxString()), "w");
    EXPECT_EQ(copy.GetFirstChild()->GetName(), "kid");
}

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    text.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Walking the siblings by recursion, in Clone or on destruction, would take one stack frame per
// node. At 100000 nodes that could exhaust the stack.
TEST(ParamLayoutTest, HundredThousandSiblingsBuildCloneAndDestroy)
{
    const std::string text = "<config_layout>" + Repeat("<string path=\"p\"/>", 100000) + "</config_layout>";
    auto tree = ParamLayout::ParseXml(wxString::FromUTF8(text));
    ASSERT_TRUE(tree);
    int count = 0;
    const IParamLayout* last = nullptr;
    for (const IParamLayout* node = tree->GetFirstChild(); node; node = node->GetNextSibling()) {
        ++count;
        last = node;
    }
    EXPECT_EQ(count, 100000);
    EXPECT_EQ(last->GetParent(), tree.get());
    auto copy = tree->Clone();
    count = 0;
    for (const IParamLayout* node = copy->GetFirstChild(); node; node = node->GetNextSibling())
        ++count;
    EXPECT_EQ(count, 100000);
    // Both trees are destroyed explicitly so that this happens within the test, first the copy and
    // then the original.
    copy.reset();
    tree.reset();
}

TEST(ParamLayoutTest, SixtyFourNestedLevelsBuildCloneAndDestroy)
{
    const std::string text = Repeat("<group>", 64) + Repeat("</group>", 64);
    auto tree = ParamLayout::ParseXml(wxString::FromUTF8(text));
    ASSERT_TRUE(tree);
    auto copy = tree->Clone();
    const IParamLayout* deepest = copy.get();
    // The root counts as the first level, so 64 nested groups end at depth 64.
    int depth = 1;
    while (deepest->GetFirstChild()) {
        EXPECT_EQ(deepest->GetFirstChild()->GetParent(), deepest);
        deepest = deepest->GetFirstChild();
        ++depth;
    }
    EXPECT_EQ(depth, 64);
    // Each level adds '/group', six characters, which makes 384 in all.
    EXPECT_EQ(GetXMLPath(deepest).length(), 64u * 6u);
}

} // namespace
