#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

#include <string>
#include <vector>

class IABCDFileProvider;

namespace ABCD {

// Embeds another set-up document: applied to a beam, it runs the beam through the top-level
// elements of that document as if they stood in its place. The document comes from the
// program's file provider, once, and is given back when the element goes.
//
// A relative "file" is taken relative to the folder of the document the element sits in,
// so the element opens its document only once it belongs to one. A document that would
// embed itself, directly or through others (documents still being loaded included), is
// refused with a message that names the documents of the circle.
class RESONARAELEMENTS_API FileElement : public Element {
public:
    explicit FileElement(const ElementConstructor& constructor);
    // Gives the document back to the provider.
    ~FileElement() override;

    // Registers the type "File", whose elements obtain their documents from `provider`;
    // the provider must outlive the registry.
    static void RegisterElementConstructor(IABCDFileProvider& provider);

    // Reads "hidden" (default -1) and, while no document is held, "file", and asks the
    // provider for it. Name and condition are not read: the element keeps its caption.
    // False, with the error logged, when the document cannot be provided.
    bool UpdateParameter() override;
    // The embedded document's layout; null without document.
    const TiXmlElement* GetLayout() const override;
    // The embedded document's elements, between Plot and DoneWith, on a beam whose hidden
    // flags are "hidden" meanwhile; false without document.
    bool Apply(Beam& beam) override;
    bool ApplyR(Beam& beam) override;

private:
    IABCDFileProvider* Provider() const;
    // The name the provider is asked for: relative names against the owner's folder.
    std::string Resolve(const std::string& name) const;
    // Whether `root`, or a document embedded in it at any depth, is `target`; `path`
    // receives the names of the embedded documents on the way there.
    static bool Reaches(const Element* root, const Element* target, std::vector<const Element*>& seen,
        std::vector<std::string>& path);
    template<class Run>
    bool ApplyEmbedded(Beam& beam, Run run);

    std::string m_filename;
    Element* m_file = nullptr; // owned by the provider
    int m_hidden = -1;
    bool m_applying = false;
};

} // namespace ABCD
