// The element registry: core types, registration, look-up, construction, and the
// parameter layouts it loads.
#include "ResonaraModel/ABCDElementManager.h"

#include "ElementTestSupport.h"
#include "ResonaraModel/ABCDGroup.h"
#include "rtest/TestHome.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

ABCD::ElementManager& Registry()
{
    return ABCD::ElementManager::Get();
}

std::string Fixture(const std::string& name)
{
    return std::string(RESONARA_TEST_DATA) + "/" + name;
}

// Counts its own destruction, to show who deletes a constructor.
class CountedConstructor : public PlainConstructor {
public:
    CountedConstructor(const std::string& id, int& deleted)
        : PlainConstructor(id)
        , m_deleted(deleted)
    {
    }
    // Each destroyed object adds one, so the test's counter shows at once whether a refused or
    // unregistered constructor was really deleted.
    ~CountedConstructor() override { ++m_deleted; }

private:
    int& m_deleted;
};

using ElementManager = FreshRegistryTest;
using Layouts = FreshRegistryTest;

TEST_F(ElementManager, StartsWithTheCoreTypes)
{
    // ASSERT stops the test here on a wrong count, because the look-ups by index below throw when
    // the entry is not there.
    ASSERT_EQ(Registry().Count(), 2u);
    const ABCD::ElementConstructor* beam = Registry().At(0);
    EXPECT_EQ(beam->GetId(), "Beam_Basic");
    EXPECT_EQ(beam->GetCaption(), "Beam");
    EXPECT_EQ(beam->GetCategory(), "Beams");
    EXPECT_EQ(beam->GetDescription(), "");
    // The beam's layout id is the same as its type id, which is how its entry in a layout file is
    // found.
    EXPECT_EQ(beam->GetLayoutId(), "Beam_Basic");
    const ABCD::ElementConstructor* group = Registry().At(1);
    EXPECT_EQ(group->GetId(), "Group");
    EXPECT_EQ(group->GetCaption(), "Group");
    EXPECT_EQ(group->GetCategory(), "");
    // Valid indices run from 0 to Count() - 1, so with two types index 2 is the first bad one. It
    // throws, unlike the look-up by id, which answers null.
    EXPECT_THROW(Registry().At(2), std::out_of_range);
}

// Register() takes ownership in every case: an accepted constructor lives on in the registry, a
// refused one is destroyed before the call returns. The counter follows this: the second "Lens"
// and the second "Group" bring it to 2, and the refused "Beam_Basic" to 3.
TEST_F(ElementManager, FirstRegistrationOfAnIdWins)
{
    int deleted = 0;
    EXPECT_TRUE(Registry().Register(std::make_unique<CountedConstructor>("Lens", deleted)));
    EXPECT_EQ(Registry().Count(), 3u);
    EXPECT_FALSE(Registry().Register(std::make_unique<CountedConstructor>("Lens", deleted)));
    EXPECT_FALSE(Registry().Register(std::make_unique<CountedConstructor>("Group", deleted)));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(Registry().Count(), 3u);
    // The refused "Group" must not have replaced the core one, so look-up and index still lead to
    // the same object.
    EXPECT_EQ(Registry().FindConstructor("Group"), Registry().At(1));

    // The raw-pointer form takes the constructor over as well, also when it refuses it.
    EXPECT_FALSE(Registry().Register(new CountedConstructor("Beam_Basic", deleted)));
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(Registry().Register(new CountedConstructor("Mirror", deleted)));
    EXPECT_EQ(Registry().Count(), 4u);
    // An empty pointer is refused, not stored as an entry. The type is spelled out because a bare
    // nullptr would choose the raw-pointer form.
    EXPECT_FALSE(Registry().Register(std::unique_ptr<ABCD::ElementConstructor>()));
}

TEST_F(ElementManager, LookUpIsExactAndCaseSensitive)
{
    Registry().Register(std::make_unique<PlainConstructor>("Elem_Space"));
    ASSERT_TRUE(Registry().FindConstructor("Elem_Space"));
    EXPECT_EQ(Registry().FindConstructor("Elem_Space")->GetId(), "Elem_Space");
    // Each text misses in its own way: wrong case, a trailing blank, a mere prefix, no text at
    // all, and a core type in the wrong case.
    for (const char* id : { "elem_space", "Elem_Space ", "Elem", "", "group" })
        EXPECT_EQ(Registry().FindConstructor(id), nullptr) << id;
    // Construct() follows the same exact match and answers an unknown id with null, not with an
    // exception.
    EXPECT_EQ(Registry().Construct("group"), nullptr);
}

// An index is a position and not a lasting handle. With the two core types in place, A, B and C
// sit at 2, 3 and 4; once A is gone, B is at 2 and C at 3.
TEST_F(ElementManager, UnRegisterMovesTheLaterTypesUp)
{
    int deleted = 0;
    // Counting from what is already registered keeps the checks below right if the number of core
    // types changes.
    const unsigned first = Registry().Count();
    Registry().Register(std::make_unique<CountedConstructor>("A", deleted));
    Registry().Register(std::make_unique<CountedConstructor>("B", deleted));
    Registry().Register(std::make_unique<CountedConstructor>("C", deleted));
    EXPECT_TRUE(Registry().UnRegister("A"));
    // Unregistering deletes the constructor at once, so a pointer got earlier from At() or
    // FindConstructor() must not be used afterwards.
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(Registry().UnRegister("A"));
    EXPECT_EQ(Registry().Count(), first + 2);
    EXPECT_EQ(Registry().At(first)->GetId(), "B");
    EXPECT_EQ(Registry().At(first + 1)->GetId(), "C");
}

TEST_F(ElementManager, ConstructsByIdWithDefaults)
{
    // The caller owns the element that Construct() returns, hence the unique_ptr around the raw
    // pointer.
    std::unique_ptr<ABCD::Element> group(Registry().Construct("Group"));
    ASSERT_TRUE(group);
    EXPECT_NE(dynamic_cast<ABCD::Group*>(group.get()), nullptr);
    // The element refers to the registered constructor itself and not to a copy, so comparing the
    // pointers is enough.
    EXPECT_EQ(group->GetConstructor(), Registry().At(1));
    EXPECT_EQ(group->GetName(), "Group");
    // The type id is also written into the element's own attributes, the same place from which a
    // node's type is read.
    EXPECT_EQ(AttributeOf(*group, "typeid"), "Group");
    EXPECT_EQ(Registry().Construct("Nothing"), nullptr);
}

TEST_F(ElementManager, ConstructsFromNodes)
{
    const TiXmlElement node
        = ParseNode("<elem typeid=\"Beam_Basic\" id=\"31\" name=\"Pump\" wavelength=\"9*\" power=\"2\"/>");
    // The node's typeid selects the constructor, and the node's other attributes become the
    // parameters of the new element.
    std::unique_ptr<ABCD::Element> source(Registry().Construct(&node));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetConstructor()->GetId(), "Beam_Basic");
    EXPECT_EQ(source->GetId(), 31u);
    EXPECT_EQ(source->GetName(), "Pump");
    EXPECT_EQ(AttributeOf(*source, "power"), "2");
    // The text is kept as the user wrote it, even though it cannot be evaluated.
    EXPECT_EQ(AttributeOf(*source, "wavelength"), "9*");
    // The invalid formula does not stop the construction; the element tells about it.
    EXPECT_FALSE(source->GetErrors("wavelength").empty());

    // An unknown type, a missing typeid and a typeid in the wrong case all end the same way, with
    // null.
    for (const char* xml :
        { "<elem typeid=\"Laser\"/>", "<elem name=\"no type\"/>", "<elem typeid=\"beam_basic\"/>" }) {
        const TiXmlElement unknown = ParseNode(xml);
        EXPECT_EQ(Registry().Construct(&unknown), nullptr) << xml;
    }
    // A null node is a valid argument with a null result. The cast makes plain that the node form
    // is meant and not the one taking an id.
    EXPECT_EQ(Registry().Construct(static_cast<const TiXmlElement*>(nullptr)), nullptr);
}

// An empty layout id falls back to the constructor's own id, and an empty caption does the same.
// So "Plain" finds its own entry and "Other" borrows it by naming it, while "Other" without a
// layout id looks for an entry "Other", which is not there. None of the three is registered;
// finding a layout does not need that.
TEST_F(ElementManager, ConstructorsOfSharedLayouts)
{
    ASSERT_TRUE(Registry().LoadLayout(Fixture("layouts_plain.xml")));
    ABCD::EzElementConstructor<PlainElement> own("Plain", "", "", "", "");
    ABCD::EzElementConstructor<PlainElement> sharing("Other", "", "", "", "Plain");
    ABCD::EzElementConstructor<PlainElement> none("Other", "", "", "", "");
    EXPECT_EQ(own.GetLayoutId(), "Plain");
    EXPECT_EQ(sharing.GetLayoutId(), "Plain");
    EXPECT_EQ(own.GetCaption(), "Plain");
    ASSERT_TRUE(sharing.GetLayout());
    // Both get the same node of the loaded document, not two equal copies.
    EXPECT_EQ(sharing.GetLayout(), own.GetLayout());
    EXPECT_EQ(none.GetLayout(), nullptr);
}

TEST_F(Layouts, NothingBeforeTheFirstLoad)
{
    EXPECT_EQ(Registry().GetLayout("Beam_Basic"), nullptr);
    EXPECT_EQ(Registry().GetLayout(""), nullptr);
    EXPECT_FALSE(Registry().LoadLayout(""));
}

TEST_F(Layouts, FirstOfSeveralEntriesWithOneIdAndExactIds)
{
    ASSERT_TRUE(Registry().LoadLayout(Fixture("layouts_duplicates.xml")));
    const TiXmlElement* space = Registry().GetLayout("Elem_Space");
    ASSERT_TRUE(space);
    // This overload of Attribute() returns a pointer to the text, null when the attribute is
    // absent, so it has to be dereferenced.
    EXPECT_EQ(*space->Attribute(std::string("caption")), "first");
    EXPECT_EQ(Registry().GetLayout("elem_space"), nullptr);
    // Only "element" children of the root count.
    EXPECT_EQ(Registry().GetLayout("Hidden"), nullptr);
    EXPECT_EQ(Registry().GetLayout("Nested"), nullptr);
}

TEST_F(Layouts, BadFilesAreReportedAndKeepTheLoadedLayouts)
{
    LogCapture log;
    ASSERT_TRUE(Registry().LoadLayout(Fixture("layouts_plain.xml")));
    const std::string wrongRoot = Fixture("layouts_wrong_root.xml");
    const std::string broken = Fixture("layouts_broken.xml");
    // A freshly made folder guarantees that no such file exists.
    const std::string missing = rtest::MakeTempDir("layouts") + "/none.xml";
    EXPECT_FALSE(Registry().LoadLayout(wrongRoot));
    EXPECT_FALSE(Registry().LoadLayout(broken));
    EXPECT_FALSE(Registry().LoadLayout(missing));
    EXPECT_TRUE(Registry().GetLayout("Plain"));
    // A file that parses but has another root gets its own message; one that cannot be parsed and
    // one that is missing share the other.
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "ElementManager: invalid layout file '" + wrongRoot + "'")
                  .size(),
        1u);
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "ElementManager: unable to load element layouts from file '" + broken + "'")
                  .size(),
        1u);
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "ElementManager: unable to load element layouts from file '" + missing + "'")
                  .size(),
        1u);
}

TEST_F(Layouts, OutsideTextIsCheckedBeforeTheParserSeesIt)
{
    const std::string folder = rtest::MakeTempDir("layouts");
    // The byte DE would open a two-byte sequence in UTF-8, but a quote follows it here, so the
    // text as a whole is not valid UTF-8.
    const std::string layout = "<ABCDLayouts><element typeid=\"Latin\" caption=\"\xDE\"/></ABCDLayouts>";
    // A text that ends inside a UTF-8 sequence made the parser read past its end; as
    // Latin-1 it is a character like any other.
    ASSERT_TRUE(rtest::WriteFile(folder + "/latin1.xml", layout + "\xDE"));
    LogCapture log;
    ASSERT_TRUE(Registry().LoadLayout(folder + "/latin1.xml"));
    ASSERT_TRUE(Registry().GetLayout("Latin"));
    // The caption arrives as UTF-8: DE is code point U+00DE, whose upper bits give C3 and whose
    // lower six bits give 9E.
    EXPECT_EQ(*Registry().GetLayout("Latin")->Attribute(std::string("caption")), "\xC3\x9E");

    std::string deep = "<ABCDLayouts>";
    // No tag is closed, so the text is malformed too. The message expected below names the depth,
    // which shows that the nesting is checked first.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    ASSERT_TRUE(rtest::WriteFile(folder + "/deep.xml", deep));
    EXPECT_FALSE(Registry().LoadLayout(folder + "/deep.xml"));
    EXPECT_TRUE(Registry().GetLayout("Latin")) << "the loaded layouts stay";
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "ElementManager: unable to load element layouts from file '" + folder
                         + "/deep.xml': elements nested deeper than 256 levels")
                  .size(),
        1u);
}

TEST_F(Layouts, ReloadReplacesEveryLayout)
{
    ASSERT_TRUE(Registry().LoadLayout(Fixture("layouts_plain.xml")));
    ASSERT_TRUE(Registry().LoadLayout(Fixture("layouts_duplicates.xml")));
    // A successful load replaces the earlier set and does not merge with it, so an id found only
    // in the first file is gone. A failed load, by contrast, changes nothing.
    EXPECT_EQ(Registry().GetLayout("Plain"), nullptr);
    EXPECT_TRUE(Registry().GetLayout("Elem_Space"));
}

TEST_F(Layouts, ShippedFileDescribesTheCoreTypesWithTheirDefaults)
{
    ASSERT_TRUE(Registry().LoadLayout(std::string(RESONARA_DATA_DIR) + "/layouts.xml"));
    // Every parameter the source reads has an entry whose default is what it writes.
    std::unique_ptr<ABCD::Element> source(Registry().Construct("Beam_Basic"));
    ASSERT_TRUE(source->GetLayout());
    for (const char* name : { "wavelength", "power", "waist_s", "R_s", "M2_s", "waist_t", "R_t", "M2_t" }) {
        SCOPED_TRACE(name);
        const TiXmlElement* entry = source->GetParameterLayout(name);
        ASSERT_TRUE(entry);
        // In a layout the tag name of an entry is the parameter's type, while its name and default
        // are attributes.
        EXPECT_EQ(entry->ValueStr(), "double");
        ASSERT_TRUE(entry->Attribute(std::string("default")));
        // The comparison is between texts, not numbers: a default of "1000.0" in the file would
        // fail against a written "1000". Whoever changes a default in the code has to change the
        // layout file with it.
        EXPECT_EQ(*entry->Attribute(std::string("default")), AttributeOf(*source, name));
    }
    for (const char* name : { "name", "condition" })
        EXPECT_TRUE(source->GetParameterLayout(name)) << name;
    ASSERT_TRUE(Registry().GetLayout("Group"));
    // The free function searches a layout node directly, so this check needs no group element.
    EXPECT_TRUE(ABCD::FindParameterInLayout("condition", Registry().GetLayout("Group")));
}

} // namespace
