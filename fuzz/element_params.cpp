// Element nodes come from set-up files, the clipboard and drops, read as every outside XML
// text is read: building an element from any node, reading any of its attributes as
// text, switch, integer or formula, and letting it act on a beam forwards and backwards
// must end with a value, an error entry or a refused node, never a crash or a hang ("$"
// references that loop included).
#include "FuzzFolder.h"
#include "ResonaraElements/IABCDFileProvider.h"
#include "ResonaraElements/MaterialManager.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "wxQZ/Debug/Debug.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <tinyxml.h>

namespace {

// Materials for the elements that name one, so that their optics run and not only their
// "no such material" path.
const char* const Materials = R"([
  {"name": "Fused Silica", "formula": 0, "B1": 0.6961663, "C1": 0.00467914825849, "B2": 0.4079426,
   "C2": 0.01351206307396, "B3": 0.8974794, "C3": 97.934002537921, "wavelengthNmMin": 210, "wavelengthNmMax": 3710},
  {"name": "N-BK7", "formula": 0, "B1": 1.03961212, "C1": 0.00600069867, "B2": 0.231792344, "C2": 0.0200179144,
   "B3": 1.01046945, "C3": 103.560653, "wavelengthNmMin": 300, "wavelengthNmMax": 2500},
  {"name": "YAG", "formula": 0, "B1": 2.282, "C1": 0.01185, "B2": 3.27644, "C2": 282.734, "B3": 0, "C3": 0,
   "wavelengthNmMin": 400, "wavelengthNmMax": 5000}
])";

// The one document a File element can embed, "inner.abcd": a group of two elements.
// Every other name cannot be provided, as a file that is not there.
const char* const Inner = R"(<elem typeid="Group" name="inner"><elem typeid="Elem_Space" L="10"/>)"
                          R"(<elem typeid="Elem_ThinLens" R1="100" R2="-100"/></elem>)";

class OneDocument : public IABCDFileProvider {
public:
    ABCD::Element* OpenFile(const std::string& name) override
    {
        if (name != "inner.abcd")
            return nullptr;
        if (!m_root) {
            TiXmlDocument document;
            document.Parse(Inner);
            m_root.reset(ABCD::ElementManager::Get().Construct(document.RootElement()));
        }
        return m_root.get();
    }
    void ReleaseFile(const std::string&) override { }

private:
    std::unique_ptr<ABCD::Element> m_root;
};

void Prepare()
{
    static OneDocument documents;
    static const bool prepared = [] {
        wxQZ::Debug::M_showAssertionMessage = false;
        ABCD::StandardElements::registerAllElements(&documents);
        const std::string path = fuzz::FuzzFolder::Path() + "/materials.json";
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fputs(Materials, file);
            std::fclose(file);
        }
        return MaterialManager::Get().LoadMaterialDB(path);
    }();
    (void)prepared;
}

// A beam of two sub-beams, as a set-up's source makes them, for the element to act on.
void Act(ABCD::Element& element)
{
    for (const bool reverse : { false, true }) {
        ABCD::Beam beam;
        beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
        beam.Create(ABCD::Beam::Params(1064e-9, 2.0, 5e-4, 1.3));
        if (reverse)
            element.ApplyR(beam);
        else
            element.Apply(beam);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    TiXmlDocument document;
    if (!wxQZ::ReadXmlText(std::string(reinterpret_cast<const char*>(data), size), document))
        return 0;
    const TiXmlElement* node = document.RootElement();
    if (!node)
        return 0;
    std::unique_ptr<ABCD::Element> element;
    try {
        element.reset(ABCD::ElementManager::Get().Construct(node));
    } catch (const wxQZ::Debug::Failure&) {
        return 0;
    }
    if (!element)
        return 0;
    for (const TiXmlAttribute* a = node->FirstAttribute(); a; a = a->Next()) {
        const std::string& name = a->NameTStr();
        element->ConfigString(name, "%x%", false);
        element->ConfigBool(name, true, false);
        element->ConfigInt(name, "$" + name, false);
        element->ConfigDouble(name, "$" + name + "+1", true);
        element->GetEvaluatedParameter(name);
        element->GetErrors(name);
    }
    element->UpdateParameter();
    Act(*element);
    // Messages nobody reads would pile up over a long run.
    wxQZ::Log::Get().Clear(wxQZ::Log::CONTEXT_ANY);
    return 0;
}
