#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

#include <cstddef>
#include <string>
#include <unordered_set>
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
//
// Each document of a chain that embed one another is opened inside the opening of the
// one before, the calls going as deep as its groups nest, so a chain is opened at most
// MaxEmbeddingDepth documents and MaxEmbeddingLevels levels of groups deep; the element
// that would go deeper is refused with a message that names the depth and the document
// it sits in.
//
// Applied, the embedded document's elements count against the bound on the work of the
// run (Beam::Spend) each time, as every element does: a set-up whose embedded documents
// embed one another several times over is stopped there, however deep the chain goes.
// Nothing is unfolded once the run is stopped, by that bound or by whoever runs it.
class RESONARAELEMENTS_API FileElement : public Element {
public:
    // The most documents opened one inside the other, the outermost one counted. A
    // document costs the load about 10 kB of stack in a build with address checks, a
    // level of groups about 1.3 kB: a chain at both bounds takes 2 MB of the 8 MB stack,
    // and a real set-up goes a few documents deep.
    static constexpr std::size_t MaxEmbeddingDepth = 64;
    // The most levels of groups and file elements above a file element that opens its
    // document, through all the documents that embed it, the element counted: four
    // documents as deeply nested as XML is read.
    static constexpr std::size_t MaxEmbeddingLevels = 1024;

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
    // The root of the embedded document, whose layout declares the variables the embedded
    // elements read; null without document. The element's own layout stays that of its
    // type: its own parameters are the file and the hidden flags.
    Element* GetEmbedded() const { return m_file; }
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
    static bool Reaches(const Element* root, const Element* target,
        std::unordered_set<const Element*>& seenDocuments, std::vector<std::string>& path);
    template<class Run>
    bool ApplyEmbedded(Beam& beam, Run run);

    std::string m_filename;
    Element* m_file = nullptr; // owned by the provider
    int m_hidden = -1;
    bool m_applying = false;
};

} // namespace ABCD
