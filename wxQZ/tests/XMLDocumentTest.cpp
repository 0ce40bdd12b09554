/*
 * Exercises the XML document and its node handles on real files: a test writes XML text, loads it,
 * walks or edits it through handles and compares the saved bytes. Tests make most documents with
 * new and do not delete them. The handles that GetRoot gives out own the document together, and
 * the last one to go frees it. A test therefore needs a handle for such a document and must not
 * touch the document once its handles are gone. Toolkit messages are gathered by a ToolkitAsserts
 * object, declared before the calls that cause them.
 */
#include "wxQZ/ParamSource/XMLDocument.h"

#include "ToolkitAsserts.h"
#include "rtest/TestHome.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/xml/xml.h>

namespace {

using wxQZ::XMLDocument;
using wxQZ::XMLNode;

// Counts its own destruction, to show a document is freed exactly once.
class CountedDocument : public XMLDocument {
public:
    // The counter is held by reference and written when the document dies, so it must be declared
    // before the handles and outlive them.
    explicit CountedDocument(int& destroyed)
        : XMLDocument("root")
        , m_destroyed(destroyed)
    {
    }
    ~CountedDocument() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

std::vector<std::string> Items(const wxArrayString& list)
{
    // Converted to UTF-8 strings so that a list can be compared with a plain vector of literals,
    // order and length included.
    std::vector<std::string> items;
    for (const wxString& s : list)
        items.push_back(s.utf8_string());
    return items;
}

std::string Saved(XMLDocument& document)
{
    const std::string file = rtest::MakeTempDir("doc") + "/doc.xml";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that has a result.
    EXPECT_TRUE(document.SaveDocument(file));
    return rtest::ReadFile(file);
}

// A document on the free store that the handles will own.
XMLDocument* Loaded(const std::string& xml)
{
    // The caller has to take a handle with GetRoot, as nothing else frees the result. A failed
    // load is recorded, but the document is still returned and the test goes on.
    const std::string file = rtest::MakeTempDir("doc") + "/in.xml";
    EXPECT_TRUE(rtest::WriteFile(file, xml));
    auto* document = new XMLDocument("root");
    EXPECT_TRUE(document->LoadDocument(file));
    return document;
}

TEST(XMLDocumentTest, TrySelectStopsAtMissingComponentAndSelectCreatesIt)
{
    XMLDocument* document = Loaded("<root><a><x/></a></root>");
    XMLNode node = document->GetRoot();
    // The path is both input and output: components that were found are cut off. Here a is entered
    // and removed from the path, b is missing, so "b/c" remains and the handle stands on a.
    wxString path = "a/b/c";
    EXPECT_FALSE(node.TrySelectNode(path));
    EXPECT_EQ(path, "b/c");
    EXPECT_EQ(node.GetNode()->GetName(), "a");

    XMLNode created = document->GetRoot();
    // Starts at the root again: the existing a is reused, while b and c are created. The saved
    // text shows b placed after the x that was there before.
    created.SelectNode("a/b/c");
    EXPECT_EQ(created.GetNode()->GetName(), "c");
    created.SetString("v", "1");
    EXPECT_EQ(Saved(*document),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<root>\n"
        "  <a>\n"
        "    <x/>\n"
        "    <b>\n"
        "      <c v=\"1\"/>\n"
        "    </b>\n"
        "  </a>\n"
        "</root>\n");
}

TEST(XMLDocumentTest, EmptyPathAndSlashSelectInPlaceAndRoot)
{
    XMLDocument* document = Loaded("<root><a/></root>");
    XMLNode node = document->GetRoot();
    wxString a = "a";
    ASSERT_TRUE(node.TrySelectNode(a));
    wxString empty;
    // An empty path succeeds and leaves the handle where it is, whereas a lone slash leads back
    // from a to the root.
    EXPECT_TRUE(node.TrySelectNode(empty));
    EXPECT_EQ(node.GetNode()->GetName(), "a");
    wxString slash = "/";
    EXPECT_TRUE(node.TrySelectNode(slash));
    EXPECT_EQ(node.GetNode()->GetName(), "root");
}

TEST(XMLDocumentTest, AttributesAndSiblings)
{
    XMLDocument* document = Loaded("<root><i n=\"0\"/><other/><i n=\"1\"/></root>");
    XMLNode node = document->GetRoot();
    wxString path = "i";
    ASSERT_TRUE(node.TrySelectNode(path));
    wxString value;
    ASSERT_TRUE(node.QueryString("n", value));
    EXPECT_EQ(value, "0");
    // Only siblings of the same name count, so the step goes from the first i over other to the
    // second i.
    ASSERT_TRUE(node.TryNextSiblingNode());
    ASSERT_TRUE(node.QueryString("n", value));
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(node.TryNextSiblingNode());
    // After the failed try the handle still stands on the second i. This call creates a third one
    // behind it, and n="1" stays untouched in the saved text.
    node.NextSiblingNode();
    node.SetString("n", "2");
    // Writing a name again replaces its value, so a single removal is enough and the second one
    // finds nothing.
    node.SetString("n", "two");
    EXPECT_TRUE(node.RemoveString("n"));
    EXPECT_FALSE(node.RemoveString("n"));
    node.SetString("m", "3");

    XMLNode any = document->GetRoot();
    // The "any" variants ignore names: the first child is i, and the next sibling is other.
    ASSERT_TRUE(any.TrySelectAnyNode());
    ASSERT_TRUE(any.TryAnyNextSiblingNode());
    EXPECT_EQ(any.GetNode()->GetName(), "other");
    EXPECT_EQ(Saved(*document),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<root>\n"
        "  <i n=\"0\"/>\n"
        "  <other/>\n"
        "  <i n=\"1\"/>\n"
        "  <i m=\"3\"/>\n"
        "</root>\n");
}

TEST(XMLDocumentTest, RemovingAndRenaming)
{
    ToolkitAsserts asserts;
    XMLDocument* document = Loaded("<root r=\"1\"><a><b/></a><c/></root>");
    XMLNode a = document->GetRoot();
    wxString path = "a";
    ASSERT_TRUE(a.TrySelectNode(path));
    // A second handle below a, taken before a is removed, so that it would point into freed nodes
    // if it were not moved.
    XMLNode b = a;
    wxString bPath = "b";
    ASSERT_TRUE(b.TrySelectNode(bPath));

    a.RemoveThisNode();
    EXPECT_EQ(a.GetNode()->GetName(), "root");
    EXPECT_EQ(b.GetNode()->GetName(), "root") << "a handle inside the removed element moves out with it";
    // Since b now stands on the root, the attribute lands there, as safe="1" in the saved text
    // shows.
    b.SetString("safe", "1");

    XMLNode c = document->GetRoot();
    wxString cPath = "c";
    ASSERT_TRUE(c.TrySelectNode(cPath));
    EXPECT_TRUE(c.RenameThisNode("d"));
    XMLNode root = document->GetRoot();
    EXPECT_FALSE(root.RenameThisNode("other"));
    EXPECT_EQ(Saved(*document),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<root r=\"1\" safe=\"1\">\n"
        "  <d/>\n"
        "</root>\n");
    // The root element itself cannot go: it loses its attributes and children but stays. The
    // handle c, which stood on d, moves to the root as well.
    root.RemoveThisNode();
    EXPECT_EQ(c.GetNode(), root.GetNode());
    EXPECT_EQ(Saved(*document), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n");
    EXPECT_EQ(ToolkitAsserts::Messages(),
        (std::vector<std::string> { "unable to rename root element", "warning: clearing root element" }));
}

TEST(XMLDocumentTest, CollectsAttributePathsWithValuesOnce)
{
    XMLDocument* document = Loaded("<root a=\"1\" b=\"2\"><x c=\"3\"><y d=\"4\"/></x><x c=\"5\"/></root>");
    XMLNode root = document->GetRoot();
    wxArrayString paths;
    wxArrayString values;
    // The pattern "*" reaches only the root's own attributes, while the empty pattern below takes
    // the whole tree, an element's attributes before its children.
    EXPECT_EQ(root.CollectMatchingPaths("*", "", paths, &values), 2);
    EXPECT_EQ(Items(paths), (std::vector<std::string> { "a", "b" }));

    paths.clear();
    values.clear();
    EXPECT_EQ(root.CollectMatchingPaths("", "", paths, &values), 5);
    // Both x elements are listed with the same path, as paths carry no sibling number; only the
    // values 3 and 5 tell them apart.
    EXPECT_EQ(Items(paths), (std::vector<std::string> { "a", "b", "x/c", "x/y/d", "x/c" }));
    EXPECT_EQ(Items(values), (std::vector<std::string> { "1", "2", "3", "4", "5" }));

    wxArrayString patterns;
    patterns.Add("/x/c");
    patterns.Add("/*/c");
    patterns.Add("/a");
    paths.clear();
    values.clear();
    EXPECT_EQ(root.CollectMatchingPaths(patterns, "", paths, &values), 5);
    EXPECT_EQ(Items(paths), (std::vector<std::string> { "/x/c", "/a" }));
    EXPECT_EQ(Items(values), (std::vector<std::string> { "3", "1" }));
}

TEST(XMLDocumentTest, HandlesOwnTheDocumentAndFreeItOnce)
{
    int destroyed = 0;
    auto* document = new CountedDocument(destroyed);
    {
        XMLNode first = document->GetRoot();
        XMLNode second = first;
        second = first;
        // A reference to the handle itself makes the next assignment a self-assignment.
        XMLNode& same = first;
        first = same;
        XMLNode third = document->GetRoot();
        third = second;
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    int destroyedToo = 0;
    auto* lone = new CountedDocument(destroyedToo);
    {
        // The only handle is assigned to itself. An assignment that let go of the old document
        // before taking the new one would free it here.
        XMLNode only = lone->GetRoot();
        XMLNode& same = only;
        only = same;
        EXPECT_EQ(destroyedToo, 0);
    }
    EXPECT_EQ(destroyedToo, 1);
}

TEST(XMLDocumentTest, UnreadableFileAndLoadRules)
{
    ToolkitAsserts asserts;
    const std::string folder = rtest::MakeTempDir("doc");
    rtest::WriteFile(folder + "/bad.xml", "<root><a></root>");
    auto* document = new XMLDocument("root");
    EXPECT_TRUE(document->IsOk());
    EXPECT_FALSE(document->LoadDocument(folder + "/bad.xml"));
    EXPECT_FALSE(document->IsOk());
    EXPECT_EQ(document->GetError(), "Document could not been loaded.");
    EXPECT_FALSE(document->LoadDocument(folder + "/bad.xml"));
    {
        // Asking for the root after a failed load yields a fresh root element and clears the error
        // state. Leaving this block frees the document.
        XMLNode root = document->GetRoot();
        EXPECT_EQ(root.GetNode()->GetName(), "root");
        EXPECT_TRUE(document->IsOk());
    }

    // Lives on the stack, so no handle may be taken from it, as the handle would delete it. With
    // nothing loaded, saving fails and leaves no file.
    XMLDocument owned("root");
    EXPECT_FALSE(owned.SaveDocument(folder + "/none.xml"));
    EXPECT_FALSE(wxFileExists(folder + "/none.xml"));
    EXPECT_EQ(ToolkitAsserts::Messages(), (std::vector<std::string> { "!m_docPtr" }));
}

} // namespace
