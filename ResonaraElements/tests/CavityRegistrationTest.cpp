// Registration of the cavity types and of "File", and their shipped layouts.
#include "ResonaraElements/CavityRegistration.h"
#include "ResonaraElements/StandardElements.h"

#include "../../ResonaraModel/tests/ElementTestSupport.h"
#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraElements/IABCDFileProvider.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDNames.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace {

// Records every name it is asked for and opens nothing, so a test can check both the request and
// how an element copes with a document that can't be had.
class NamesProvider : public IABCDFileProvider {
public:
    ABCD::Element* OpenFile(const std::string& name) override
    {
        asked.push_back(name);
        return nullptr;
    }
    void ReleaseFile(const std::string&) override { }
    std::vector<std::string> asked;
};

// The place of a type in registration order, or −1 if it is not registered. Since −1 + 1 is 0, a
// check relative to another type means something only once that type's own position is pinned.
int Position(const std::string& id)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    for (unsigned i = 0; i < registry.Count(); ++i)
        if (registry.At(i)->GetId() == id)
            return static_cast<int>(i);
    return -1;
}

// The provider handed in lives no longer than the test, and neither do the types it serves.
using CavityRegistration = FreshRegistryTest;

// Registers without a provider, then checks in turn the order and texts of the types, a repeated
// registration, construction by id, and the shipped layouts against the parameters of newly made
// elements.
TEST_F(CavityRegistration, TypesInPaletteOrderWithTheirTextsAndLayouts)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    ABCD::StandardElements::registerCavityElements(nullptr);
    EXPECT_FALSE(registry.FindConstructor("File")) << "no provider, no embedded documents";

    struct Row {
        const char* id;
        const char* caption;
        const char* category;
    };
    // In the order of registration. The id serves twice below: it finds the constructor and is
    // also the expected layout id.
    const Row rows[] = { { "Cavity", "Cavity", "" }, { "CavityBeam", "CavityBeam", "Beams" },
        { "CavityOutputCoupler", "Cavity Output Coupler", "" } };
    for (const Row& row : rows) {
        const ABCD::ElementConstructor* constructor = registry.FindConstructor(row.id);
        ASSERT_TRUE(constructor) << row.id;
        EXPECT_EQ(constructor->GetCaption(), row.caption);
        EXPECT_EQ(constructor->GetCategory(), row.category);
        EXPECT_EQ(constructor->GetDescription(), "");
        EXPECT_EQ(constructor->GetLayoutId(), row.id);
    }
    // A fresh registry holds two types of its own, at 0 and 1. This absolute check comes first
    // because the next two only count on from it.
    EXPECT_EQ(Position("Cavity"), 2) << "after the registry's own types";
    EXPECT_EQ(Position("CavityBeam"), Position("Cavity") + 1);
    EXPECT_EQ(Position("CavityOutputCoupler"), Position("Cavity") + 2);
    // Counted after the first registration, so an id entered twice would show up as a larger
    // number.
    const unsigned count = registry.Count();
    ABCD::StandardElements::registerCavityElements(nullptr);
    EXPECT_EQ(registry.Count(), count) << "a second registration keeps the first";

    // Construct returns a raw pointer that the caller owns. The cast below shows that the id leads
    // to the class itself, not just to some element.
    std::unique_ptr<ABCD::Element> cavity(registry.Construct("Cavity"));
    ASSERT_TRUE(dynamic_cast<ABCD::Cavity*>(cavity.get()));

    // The shipped layouts describe every parameter a new element writes, with its default.
    ASSERT_TRUE(registry.LoadLayout(std::string(RESONARA_DATA_DIR) + "/layouts.xml"));
    for (const Row& row : rows) {
        const TiXmlElement* layout = registry.FindConstructor(row.id)->GetLayout();
        ASSERT_TRUE(layout) << row.id;
        std::unique_ptr<ABCD::Element> element(registry.Construct(row.id));
        // The walk goes from the element to the layout only: a parameter missing from the layout
        // fails, while a layout entry that no new element writes goes unnoticed.
        for (const TiXmlAttribute* a = element->GetParameter()->FirstAttribute(); a; a = a->Next()) {
            // These two attributes are exempt, so they may lack a layout entry.
            if (a->NameTStr() == ABCD::ABCD_TYPEID || a->NameTStr() == ABCD::ABCD_EID)
                continue;
            const TiXmlElement* entry = ABCD::FindParameterInLayout(a->NameTStr(), layout);
            ASSERT_TRUE(entry) << row.id << " " << a->NameTStr();
            // Attribute gives a null pointer for a missing default, so this has to stop the test
            // before the next line dereferences it.
            ASSERT_TRUE(entry->Attribute(ABCD::LAYOUT_DEFAULT)) << row.id << " " << a->NameTStr();
            // Compared as text, not as numbers: a default of "800.0" would fail against a written
            // "800".
            EXPECT_EQ(*entry->Attribute(ABCD::LAYOUT_DEFAULT), a->ValueStr())
                << row.id << " " << a->NameTStr();
        }
    }
}

// With a provider the type is there, ahead of the cavity types, and its elements pass their file
// name to that very provider.
TEST_F(CavityRegistration, FileTypeComesWithAProvider)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    // Declared before the document and so destroyed after it: the elements in the document refer
    // to it.
    NamesProvider provider;
    ABCD::StandardElements::registerCavityElements(&provider);
    const ABCD::ElementConstructor* constructor = registry.FindConstructor("File");
    ASSERT_TRUE(constructor);
    EXPECT_EQ(constructor->GetCaption(), "File");
    EXPECT_EQ(constructor->GetCategory(), "");
    EXPECT_EQ(constructor->GetLayoutId(), "File");
    EXPECT_EQ(Position("File"), 2) << "after the registry's own types";
    EXPECT_EQ(Position("Cavity"), Position("File") + 1);

    // Loaded after the registration; the constructor found above then hands out its layout.
    ASSERT_TRUE(registry.LoadLayout(std::string(RESONARA_DATA_DIR) + "/layouts.xml"));
    const TiXmlElement* layout = constructor->GetLayout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(*ABCD::FindParameterInLayout("hidden", layout)->Attribute(ABCD::LAYOUT_DEFAULT), "-1");
    EXPECT_EQ(*ABCD::FindParameterInLayout("file", layout)->Attribute(ABCD::LAYOUT_DEFAULT), "");

    // Its elements ask the provider handed in.
    ABCDFile document;
    document.New();
    // No unique_ptr holds this element, unlike in the test above, because it goes into the
    // document.
    ABCD::Element* element = registry.Construct("File");
    element->SetParameter("file", "/set-ups/anything.abcd");
    document.AppendElement(element);
    // The provider returns null, which the element reports as a failed read.
    EXPECT_FALSE(element->UpdateParameter());
    // Exactly one entry: setting the parameter and appending the element ask for nothing, and the
    // read asks once, with the path unchanged.
    EXPECT_EQ(provider.asked, std::vector<std::string> { "/set-ups/anything.abcd" });
    document.Close();
}

// A document builds its whole tree before any element reads its values. The cavity's
// eigenmode comes from the first read: a flat and a concave mirror (R = 1 m) 0.8 m apart
// have g1·g2 = 0.2 and the round-trip stability |2·g1·g2 − 1| = 0.6 (Kogelnik and Li,
// Appl. Opt. 5, 1550 (1966)). Running round trips over mirrors that did not know their
// radii yet reported blocked sub-beams to the user.
TEST_F(CavityRegistration, AResonatorReadFromItsNodeReportsNoBlockedSubBeam)
{
    // All types are needed here, as the mirrors and the space between them are not among those
    // registerCavityElements adds.
    ABCD::StandardElements::registerAllElements(nullptr);
    TiXmlDocument document;
    // Lengths are in millimetres: L = 800 is the 0.8 m arm, R = 1000 the 1 m radius.
    document.Parse("<elem typeid=\"Cavity\" name=\"Cavity\" type=\"standing wave (folded)\">"
                   "<elem typeid=\"CavityBeam\" name=\"Mode\" wavelength=\"1064\" power=\"1\"/>"
                   "<elem typeid=\"Elem_Toroid\" name=\"Flat\" R_s=\"INF\" R_t=\"INF\" alpha=\"0\"/>"
                   "<elem typeid=\"Elem_Space\" name=\"Arm\" L=\"800\" index=\"1\" steps=\"10\"/>"
                   "<elem typeid=\"Elem_Toroid\" name=\"Curved\" R_s=\"1000\" R_t=\"1000\" alpha=\"0\"/>"
                   "</elem>");
    ASSERT_TRUE(document.RootElement());
    // Capturing starts before Construct, which builds the tree and also makes the first read; no
    // UpdateParameter call follows.
    LogCapture log;
    std::unique_ptr<ABCD::Element> element(ABCD::ElementManager::Get().Construct(document.RootElement()));
    auto* cavity = dynamic_cast<ABCD::Cavity*>(element.get());
    ASSERT_TRUE(cavity);
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "blocked"), std::vector<std::string>());
    // GetStability appends one value per cavity beam and does not clear the vectors, so they must
    // start empty.
    std::vector<double> sagittal, tangential;
    ASSERT_TRUE(cavity->GetStability(sagittal, tangential));
    // Guards the indexing below. Both vectors grow in the same loop, so one size covers the two.
    ASSERT_EQ(sagittal.size(), 1u);
    // From the flat mirror: 0.8 m of space, the curved mirror with C = −2/R = −2, and 0.8 m back
    // give A = D = 1 − 2·0.8 = −0.6, hence |A + D|/2 = 0.6. At normal incidence with equal radii
    // both planes agree.
    EXPECT_NEAR(sagittal[0], 0.6, 1e-12);
    EXPECT_NEAR(tangential[0], 0.6, 1e-12);
}

} // namespace
