// Registration of the element types and the layouts shipped for them.
#include "ElementsTestSupport.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDNames.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// A single table of rows drives the first two tests. One registers all types and compares the
// registry with the table position by position, so row order counts there. The other loads the
// shipped layout file and checks, for each row, a newly made element against its layout in both
// directions: attributes need entries, and entries need attributes. The last test stands apart
// with its own small table of button names. A newly registered type therefore needs a row at its
// matching position as well as a layout.
struct Row {
    const char* id;
    const char* caption;
    const char* category;
};

// The palette order of the types, after the registry's own "Beam_Basic" and "Group".
const Row Registered[] = {
    { "Cavity", "Cavity", "" },
    { "CavityBeam", "CavityBeam", "Beams" },
    { "CavityOutputCoupler", "Cavity Output Coupler", "" },
    { "Elem_Space", "Space", "Space" },
    { "Elem_Material", "Material", "Space" },
    { "Elem_ThinLens", "Thin Lens", "Basic" },
    { "Elem_Toroid", "Toroidal Mirror", "Basic" },
    { "Elem_SphericalInterface", "Spherical Interface", "Special" },
    { "Elem_SphericalMaterialInterface", "Spherical Material Interface", "Special" },
    { "Elem_Plate", "Plate", "Plates" },
    { "Elem_MaterialPlate", "Material Plate", "Plates" },
    { "Elem_BeamBlock", "Beam Block", "Misc" },
};

using StandardElementsTest = ElementTest;

// An attribute of a layout node, empty when missing.
std::string Attr(const TiXmlElement* node, const std::string& name)
{
    // The pointer is null for a missing attribute, and the result makes that look the same as an
    // attribute present but empty. Checks that must tell the two apart test the pointer
    // themselves.
    const std::string* value = node->Attribute(name);
    return value ? *value : std::string();
}

TEST_F(StandardElementsTest, TypesAreRegisteredInPaletteOrderWithTheirTexts)
{
    ABCD::ElementManager& registry = FreshRegistry();
    ABCD::StandardElements::registerAllElements(nullptr);
    // Twelve rows plus the two built-in types give 14. The assertion on it comes before the loop,
    // which takes the registry to have an entry at every index below this count.
    const unsigned count = 2 + sizeof Registered / sizeof Registered[0];
    ASSERT_EQ(registry.Count(), count);
    EXPECT_EQ(registry.At(0)->GetId(), "Beam_Basic");
    EXPECT_EQ(registry.At(1)->GetId(), "Group");
    EXPECT_FALSE(registry.FindConstructor("File")) << "no provider, no embedded documents";
    for (unsigned i = 2; i < count; ++i) {
        // Shifted by the two built-in types: position 2 is "Cavity", position 13 "Elem_BeamBlock".
        const Row& row = Registered[i - 2];
        const ABCD::ElementConstructor* constructor = registry.At(i);
        EXPECT_EQ(constructor->GetId(), row.id);
        EXPECT_EQ(constructor->GetCaption(), row.caption);
        EXPECT_EQ(constructor->GetCategory(), row.category);
        EXPECT_EQ(constructor->GetDescription(), "");
        EXPECT_EQ(constructor->GetLayoutId(), row.id);
    }

    // Appending the twelve types again would give 26 instead of 14.
    ABCD::StandardElements::registerAllElements(nullptr);
    EXPECT_EQ(registry.Count(), count) << "a second registration keeps the first";
}

// The shipped layouts describe exactly the parameters each type writes into a new node,
// with the same defaults, so the panels show what the elements compute with.
TEST_F(StandardElementsTest, TheShippedLayoutsDescribeEveryParameterWithItsDefault)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    ASSERT_TRUE(registry.LoadLayout(std::string(RESONARA_DATA_DIR) + "/layouts.xml"));
    for (const Row& row : Registered) {
        const TiXmlElement* layout = registry.FindConstructor(row.id)->GetLayout();
        ASSERT_TRUE(layout) << row.id;
        auto element = Make(row.id);
        for (const TiXmlAttribute* a = element->GetParameter()->FirstAttribute(); a; a = a->Next()) {
            if (a->NameTStr() == ABCD::ABCD_TYPEID || a->NameTStr() == ABCD::ABCD_EID)
                continue;
            const TiXmlElement* entry = ABCD::FindParameterInLayout(a->NameTStr(), layout);
            ASSERT_TRUE(entry) << row.id << " " << a->NameTStr();
            const std::string* value = entry->Attribute(ABCD::LAYOUT_DEFAULT);
            // Only a missing default fails here. An empty one is legitimate, as for material1 of
            // Elem_SphericalMaterialInterface, and goes on to the comparison.
            ASSERT_TRUE(value) << row.id << " " << a->NameTStr();
            // Compared as text, not as numbers: "1000" and "1000.0" would differ.
            EXPECT_EQ(*value, a->ValueStr()) << row.id << " " << a->NameTStr();
            EXPECT_TRUE(entry->Attribute("caption")) << row.id << " " << a->NameTStr();
        }
        // Every value entry of the layout is a parameter of the element.
        std::vector<const TiXmlElement*> pending { layout };
        // Walks the layout with an explicit stack, so groups may nest to any depth. The order of
        // visits has no effect on the checks.
        while (!pending.empty()) {
            const TiXmlElement* node = pending.back();
            pending.pop_back();
            for (const TiXmlElement* child = node->FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                const std::string tag = child->ValueStr();
                // Only groups are descended into. The rows of an info element are doubles too, but
                // carry a formula instead of standing for a parameter, so they must stay out of
                // this walk.
                if (tag == ABCD::LAYOUT_GROUP) {
                    pending.push_back(child);
                    continue;
                }
                if (tag != ABCD::LAYOUT_DOUBLE && tag != ABCD::LAYOUT_INT && tag != ABCD::LAYOUT_STRING
                    && tag != ABCD::LAYOUT_CHOICE)
                    continue;
                const std::string name = Attr(child, "name");
                EXPECT_NE(AttributeOf(*element, name), "<missing>") << row.id << " " << name;
                // Material names are chosen from the database.
                if (name.find("material") == 0) {
                    // The test is for a prefix, so material1 and material2 both come here.
                    EXPECT_EQ(tag, ABCD::LAYOUT_CHOICE) << row.id << " " << name;
                    EXPECT_NE(Attr(child, "choices").find("@materials"), std::string::npos) << row.id;
                }
            }
        }
        // A sweep proposes one of the element's own parameters.
        if (const TiXmlElement* loop = layout->FirstChildElement(ABCD::LAYOUT_LOOP)) {
            // Has to be an assertion, because the next line dereferences the same pointer.
            ASSERT_TRUE(loop->Attribute(ABCD::LAYOUT_DEFAULT)) << row.id;
            EXPECT_TRUE(ABCD::FindParameterInLayout(*loop->Attribute(ABCD::LAYOUT_DEFAULT), layout))
                << row.id;
        }
        if (const TiXmlElement* info = layout->FirstChildElement(ABCD::LAYOUT_INFO))
            for (const TiXmlElement* row2 = info->FirstChildElement(); row2;
                 row2 = row2->NextSiblingElement()) {
                EXPECT_EQ(row2->ValueStr(), ABCD::LAYOUT_DOUBLE) << row.id;
                EXPECT_TRUE(row2->Attribute("caption") && row2->Attribute("formula")) << row.id;
            }
    }
}

TEST_F(StandardElementsTest, PlateLayoutsOfferTheirActions)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    ASSERT_TRUE(registry.LoadLayout(std::string(RESONARA_DATA_DIR) + "/layouts.xml"));
    const struct {
        const char* type;
        std::set<std::string> buttons;
    } cases[]
        = { { "Elem_Plate", { "Brewster", "CristalLength" } }, { "Elem_MaterialPlate", { "Brewster" } } };
    for (const auto& c : cases) {
        std::set<std::string> buttons;
        const TiXmlElement* layout = registry.GetLayout(c.type);
        ASSERT_TRUE(layout);
        // Looks at direct children of the layout only; a button moved into a group would be
        // reported as missing.
        for (const TiXmlElement* e = layout->FirstChildElement(ABCD::LAYOUT_BUTTON); e;
             e = e->NextSiblingElement(ABCD::LAYOUT_BUTTON))
            buttons.insert(Attr(e, "name"));
        // Comparing sets ignores order and repeats, but an additional button fails just as a
        // missing one does.
        EXPECT_EQ(buttons, c.buttons) << c.type;
    }
}

} // namespace
