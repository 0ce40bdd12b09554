// Registration of the cavity types and of "File", and their shipped layouts.
#include "ResonaraElements/CavityRegistration.h"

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

// Takes out again the types a test added, so that the registry stays as the other tests
// of this program find it.
class Added {
public:
    explicit Added(std::vector<std::string> ids)
        : m_ids(std::move(ids))
    {
        for (const std::string& id : m_ids)
            m_before.push_back(ABCD::ElementManager::Get().FindConstructor(id) != nullptr);
    }
    ~Added()
    {
        for (std::size_t i = 0; i < m_ids.size(); ++i)
            if (!m_before[i])
                ABCD::ElementManager::Get().UnRegister(m_ids[i]);
    }
    bool WasThere(const std::string& id) const
    {
        for (std::size_t i = 0; i < m_ids.size(); ++i)
            if (m_ids[i] == id)
                return m_before[i];
        return false;
    }

private:
    std::vector<std::string> m_ids;
    std::vector<bool> m_before;
};

int Position(const std::string& id)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    for (unsigned i = 0; i < registry.Count(); ++i)
        if (registry.At(i)->GetId() == id)
            return static_cast<int>(i);
    return -1;
}

TEST(CavityRegistration, TypesInPaletteOrderWithTheirTextsAndLayouts)
{
    Added added({ "Cavity", "CavityBeam", "CavityOutputCoupler", "File" });
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    ABCD::StandardElements::registerCavityElements(nullptr);
    if (!added.WasThere("File")) {
        EXPECT_FALSE(registry.FindConstructor("File")) << "no provider, no embedded documents";
    }

    struct Row {
        const char* id;
        const char* caption;
        const char* category;
    };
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
    EXPECT_EQ(Position("CavityBeam"), Position("Cavity") + 1);
    EXPECT_EQ(Position("CavityOutputCoupler"), Position("Cavity") + 2);
    const unsigned count = registry.Count();
    ABCD::StandardElements::registerCavityElements(nullptr);
    EXPECT_EQ(registry.Count(), count) << "a second registration keeps the first";

    std::unique_ptr<ABCD::Element> cavity(registry.Construct("Cavity"));
    ASSERT_TRUE(dynamic_cast<ABCD::Cavity*>(cavity.get()));

    // The shipped layouts describe every parameter a new element writes, with its default.
    ASSERT_TRUE(registry.LoadLayout(std::string(RESONARA_DATA_DIR) + "/layouts.xml"));
    for (const Row& row : rows) {
        const TiXmlElement* layout = registry.FindConstructor(row.id)->GetLayout();
        ASSERT_TRUE(layout) << row.id;
        std::unique_ptr<ABCD::Element> element(registry.Construct(row.id));
        for (const TiXmlAttribute* a = element->GetParameter()->FirstAttribute(); a; a = a->Next()) {
            if (a->NameTStr() == ABCD::ABCD_TYPEID || a->NameTStr() == ABCD::ABCD_EID)
                continue;
            const TiXmlElement* entry = ABCD::FindParameterInLayout(a->NameTStr(), layout);
            ASSERT_TRUE(entry) << row.id << " " << a->NameTStr();
            ASSERT_TRUE(entry->Attribute(ABCD::LAYOUT_DEFAULT)) << row.id << " " << a->NameTStr();
            EXPECT_EQ(*entry->Attribute(ABCD::LAYOUT_DEFAULT), a->ValueStr())
                << row.id << " " << a->NameTStr();
        }
    }
}

TEST(CavityRegistration, FileTypeComesWithAProvider)
{
    Added added({ "Cavity", "CavityBeam", "CavityOutputCoupler", "File" });
    ASSERT_FALSE(added.WasThere("File"));
    NamesProvider provider;
    ABCD::StandardElements::registerCavityElements(&provider);
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    const ABCD::ElementConstructor* constructor = registry.FindConstructor("File");
    ASSERT_TRUE(constructor);
    EXPECT_EQ(constructor->GetCaption(), "File");
    EXPECT_EQ(constructor->GetCategory(), "");
    EXPECT_EQ(constructor->GetLayoutId(), "File");
    if (!added.WasThere("Cavity")) {
        EXPECT_EQ(Position("Cavity"), Position("File") + 1);
    }

    ASSERT_TRUE(registry.LoadLayout(std::string(RESONARA_DATA_DIR) + "/layouts.xml"));
    const TiXmlElement* layout = constructor->GetLayout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(*ABCD::FindParameterInLayout("hidden", layout)->Attribute(ABCD::LAYOUT_DEFAULT), "-1");
    EXPECT_EQ(*ABCD::FindParameterInLayout("file", layout)->Attribute(ABCD::LAYOUT_DEFAULT), "");

    // Its elements ask the provider handed in.
    ABCDFile document;
    document.New();
    ABCD::Element* element = registry.Construct("File");
    element->SetParameter("file", "/set-ups/anything.abcd");
    document.AppendElement(element);
    EXPECT_FALSE(element->UpdateParameter());
    EXPECT_EQ(provider.asked, std::vector<std::string> { "/set-ups/anything.abcd" });
    document.Close();
}

} // namespace
