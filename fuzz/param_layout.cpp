// Parameter layouts come from files a user may have edited: any text must parse or be
// refused without a fault, the tree must walk, copy and decorate to the same nodes, and
// every attribute text must read as flags, filters, booleans, styles, paths and choice
// lists without a fault.
#include "wxQZ/ParamPanel/ParamLayout.h"
#include "wxQZ/ParamPanel/ParamRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <wx/init.h>
#include <wx/sizer.h>

namespace {

using wxQZ::IParamLayout;

// The nodes in document order, walked without recursion.
std::vector<const IParamLayout*> Nodes(const IParamLayout* root)
{
    std::vector<const IParamLayout*> nodes;
    std::vector<const IParamLayout*> pending { root };
    while (!pending.empty()) {
        const IParamLayout* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        std::vector<const IParamLayout*> children;
        for (const IParamLayout* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (child->GetParent() != node)
                std::abort();
            children.push_back(child);
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nodes;
}

void ReadAttribute(const wxString& text, const wxArrayString& allowed)
{
    for (int orientation : { wxVERTICAL, wxHORIZONTAL }) {
        int proportion = 1;
        int flags = wxCENTER;
        wxQZ::ReadFlags(text, orientation, proportion, flags);
        if (proportion < 0 || proportion > 1)
            std::abort();
    }
    wxQZ::ReadOrientation(text);
    wxQZ::FilterAllows(text, allowed);
    wxArrayString names;
    wxQZ::AddFilterNames(text, names);
    wxQZ::ReadBool(text);
    wxQZ::ReadBool(static_cast<const char*>(text.utf8_str()));
    wxQZ::ReadTextStyle(text, 0);
    wxQZ::ContainerPath("/base/", text);
    wxQZ::ElementPath("/base/", text);
    wxQZ::PathFolder(text);
    const wxUniChar separator = wxQZ::ChoiceSeparator(text);
    const wxString expanded = wxQZ::ExpandDefaultMarker(text, wxString(), separator);
    if (expanded.Contains("@default") && !text.Contains("@default"))
        std::abort();
    wxArrayString captions = wxQZ::SplitChoices(expanded, separator);
    if (!expanded.empty() && captions.size() != static_cast<size_t>(expanded.Freq(separator)) + 1)
        std::abort();
    wxArrayString values;
    wxQZ::SplitChoiceValues(captions, values, text.empty() ? wxUniChar(':') : text[0]);
    if (values.size() != captions.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const IParamLayout> tree = wxQZ::ParamLayout::ParseXml(text);
    if (!tree)
        return 0;
    const std::vector<const IParamLayout*> nodes = Nodes(tree.get());
    const auto copy = tree->Clone();
    const std::vector<const IParamLayout*> copied = Nodes(copy.get());
    if (copied.size() != nodes.size())
        std::abort();
    wxArrayString allowed;
    wxQZ::AddFilterNames("expert,debug", allowed);
    // Every text goes through a dozen readers, each of which takes time with its length: in
    // a layout of megabytes, the first texts stand for the rest, and the whole tree is
    // still walked and compared.
    size_t texts = 0;
    constexpr size_t MaxTexts = 4096;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (copied[i]->GetName() != nodes[i]->GetName() || copied[i]->attributes() != nodes[i]->attributes()
            || wxQZ::GetXMLPath(copied[i]) != wxQZ::GetXMLPath(nodes[i]))
            std::abort();
        for (const auto& [name, value] : nodes[i]->attributes()) {
            if (texts >= MaxTexts)
                break;
            texts += 2;
            ReadAttribute(name, allowed);
            ReadAttribute(value, allowed);
        }
    }
    wxQZ::ParamLayoutAttributeDecorator decorated(tree);
    decorated.setAttribute("path", "/decorated");
    if (decorated.Attribute("path", wxString()) != "/decorated"
        || decorated.GetFirstChild() != tree->GetFirstChild()
        || decorated.Clone()->attributes() != tree->attributes())
        std::abort();
    return 0;
}
