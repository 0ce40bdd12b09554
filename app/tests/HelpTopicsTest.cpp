/*
 * Tests how a help page is found for an element type. ElementTypeKeywords turns a type into an
 * ordered list of names, and FindHelpTopic walks such a list until an index entry with a page
 * matches. The first two tests check these steps apart, with a hand-made index and a stub type.
 * The last one joins them over the shipped book and the registered element types, so a renamed
 * type or a dropped index entry fails here.
 */
#include "help/HelpTopics.h"

#include "TestSettings.h"
#include "wxABCDApp.h"

#include <ResonaraElements/StandardElements.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/html/helpdata.h>

namespace {

wxHtmlHelpDataItems Index(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    wxHtmlHelpDataItems index;
    for (const auto& [name, page] : entries) {
        auto* item = new wxHtmlHelpDataItem;
        item->name = name;
        item->page = page;
        // Adding by pointer hands the item over to the array, which deletes it, so items must come
        // from new and are not deleted here.
        index.Add(item);
    }
    return index;
}

// A type described by its names alone.
class NamedType : public ABCD::ElementConstructor {
public:
    NamedType(std::string id, std::string caption, std::string category, std::string layout)
        : m_id(std::move(id))
        , m_caption(std::move(caption))
        , m_category(std::move(category))
        , m_layout(std::move(layout))
    {
    }
    std::string GetId() const override { return m_id; }
    std::string GetCaption() const override { return m_caption; }
    std::string GetCategory() const override { return m_category; }
    std::string GetLayoutId() const override { return m_layout; }
    // Only the names are read by the keyword test, so nothing is built; a caller that constructs
    // through this stub gets null.
    ABCD::Element* Create(TiXmlElement*) const override { return nullptr; }

private:
    std::string m_id, m_caption, m_category, m_layout;
};

} // namespace

TEST(HelpTopics, FirstKnownKeywordWinsWhateverTheLetterCase)
{
    const wxHtmlHelpDataItems index
        = Index({ { "Basic", "cats.html#Basic" }, { "Thin Lens", "thinlens.html" }, { "Empty", "" } });
    struct Case {
        std::vector<wxString> keywords;
        const char* keyword;
        const char* page;
    };
    // Names must match as a whole: "Lens" does not hit "Thin Lens", so the second case falls
    // through to "Basic". The topic carries the index's spelling, not the one asked for. An entry
    // with an empty page counts as not found, hence the empty topic for "Empty".
    const Case cases[] = {
        { { "Thin Lens", "Elem_ThinLens", "Basic" }, "Thin Lens", "thinlens.html" },
        { { "Lens", "Elem_ThinLens", "Basic" }, "Basic", "cats.html#Basic" },
        { { "thin lens" }, "Thin Lens", "thinlens.html" },
        { { "", "Empty", "Nothing" }, "", "" },
        { {}, "", "" },
    };
    for (const Case& c : cases) {
        const HelpTopic topic = FindHelpTopic(index, c.keywords);
        EXPECT_EQ(topic.keyword, c.keyword);
        EXPECT_EQ(topic.page, c.page);
    }
}

TEST(HelpTopics, ElementTypeKeywordsInLookUpOrder)
{
    const NamedType type("Elem_X", "X caption", "Basic", "Elem_Y");
    EXPECT_EQ(
        ElementTypeKeywords(type), (std::vector<wxString> { "X caption", "Elem_X", "Elem_Y", "Basic" }));
    // An empty category is left out, while equal names are kept, so "Group" comes three times and
    // not four.
    const NamedType bare("Group", "Group", "", "Group");
    EXPECT_EQ(ElementTypeKeywords(bare), (std::vector<wxString> { "Group", "Group", "Group" }));
}

// The book that the build puts beside the program names every element type in its
// index, by caption, id, layout id and category, and the fixed topics of the panels.
TEST(HelpTopics, BookIndexKnowsEveryElementType)
{
    UseTestSettings();
    // The .htb book is an archive read through wxFileSystem, so the handlers must be in place
    // before AddBook.
    wxABCDApp::InstallFileHandlers();
    wxHtmlHelpData book;
    ASSERT_TRUE(book.AddBook(wxFileName(RESONARA_DATA_DIR "/Resonara.htb").GetFullPath()));
    // This refers to the array inside book, which therefore has to outlive it.
    const wxHtmlHelpDataItems& index = book.GetIndexArray();

    ABCD::StandardElements::registerAllElements(nullptr);
    ABCD::ElementManager& types = ABCD::ElementManager::Get();
    ASSERT_TRUE(types.LoadComponents(RESONARA_DATA_DIR "/components.xml"));
    // Every type but "File", which needs a document provider and is checked below.
    ASSERT_GE(types.Count(), 17U);
    for (unsigned i = 0; i < types.Count(); ++i) {
        const ABCD::ElementConstructor& type = *types.At(i);
        // Keywords are looked up one at a time, so a later one cannot hide that an earlier one is
        // missing from the index.
        for (const wxString& keyword : ElementTypeKeywords(type))
            EXPECT_FALSE(FindHelpTopic(index, { keyword }).page.empty())
                << type.GetId() << ": " << keyword.utf8_string();
        // With the full list the caption must win, as it comes first; the comparison also holds
        // the index to the caption's exact letter case.
        EXPECT_EQ(
            FindHelpTopic(index, ElementTypeKeywords(type)).keyword, wxString::FromUTF8(type.GetCaption()))
            << type.GetId();
    }
    for (const char* keyword : { "File", "File panel", "Elements panel", "Plot", "Beams", "Space", "Basic",
             "Special", "Plates", "Misc" })
        EXPECT_FALSE(FindHelpTopic(index, { keyword }).page.empty()) << keyword;
    EXPECT_EQ(FindHelpTopic(index, { "Thin Lens" }).page, "thinlens.html");
}
