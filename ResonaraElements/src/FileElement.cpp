#include "ResonaraElements/FileElement.h"

#include "ResonaraElements/IABCDFileProvider.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDGroup.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>

IABCDFileProvider::~IABCDFileProvider() = default;

bool IABCDFileProvider::OpenCancelled() const
{
    return false;
}

namespace ABCD {

namespace {

// The constructor of the "File" type: it keeps the program's provider for its elements.
class ABCDFileElementConstructor : public EzElementConstructor<FileElement> {
public:
    explicit ABCDFileElementConstructor(IABCDFileProvider& provider)
        : EzElementConstructor<FileElement>("File", "", "", "", "")
        , m_provider(provider)
    {
    }

    IABCDFileProvider& Provider() const { return m_provider; }

private:
    IABCDFileProvider& m_provider;
};

wxFileName ToFileName(const std::string& name)
{
    return wxFileName(wxString::FromUTF8(name));
}

bool SameFile(const std::string& a, const std::string& b)
{
    return ToFileName(a).SameAs(ToFileName(b));
}

// The documents being opened right now through file elements, outermost first: each
// opening adds the document its element sits in (unless it is the last one already) and
// the document it opens. A document still being loaded is half built, and an element
// that named one of these would close a circle: a provider that loads a fresh document
// for every request would follow it for ever, and one that shares documents would hand
// out a document whose loading has not finished.
std::vector<std::string>& NamesBeingOpened()
{
    static std::vector<std::string> names;
    return names;
}

// The documents being opened, with `owner` (the document of the element that asks) last.
std::vector<std::string> OpeningFrom(const std::string& owner)
{
    std::vector<std::string> names = NamesBeingOpened();
    if (!owner.empty() && (names.empty() || !SameFile(names.back(), owner)))
        names.push_back(owner);
    return names;
}

// How deeply the file element that opens the innermost document being opened is nested,
// counting every group and file element above it through the documents that embed one
// another: the calls of a load go as deep.
std::size_t& LevelsBeingOpened()
{
    static std::size_t levels = 0;
    return levels;
}

// Adds the document of an element and the one it opens, and the element's level, for as
// long as the opening lasts.
class OpeningName {
public:
    OpeningName(const std::string& owner, const std::string& name, std::size_t levels)
        : m_previous(NamesBeingOpened())
        , m_previousLevels(LevelsBeingOpened())
    {
        std::vector<std::string> names = OpeningFrom(owner);
        names.push_back(name);
        NamesBeingOpened().swap(names);
        LevelsBeingOpened() = levels;
    }
    ~OpeningName()
    {
        NamesBeingOpened().swap(m_previous);
        LevelsBeingOpened() = m_previousLevels;
    }
    OpeningName(const OpeningName&) = delete;
    OpeningName& operator=(const OpeningName&) = delete;

private:
    std::vector<std::string> m_previous;
    std::size_t m_previousLevels;
};

class ApplyingFlag {
public:
    explicit ApplyingFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ApplyingFlag() { m_flag = false; }
    ApplyingFlag(const ApplyingFlag&) = delete;
    ApplyingFlag& operator=(const ApplyingFlag&) = delete;

private:
    bool& m_flag;
};

void LogError(const wxString& text)
{
    wxQZ::Log::Get().Message(
        wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, text, 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

// `chain` runs from `name` through the documents that embed one another back to `name`.
void LogCircle(const std::string& name, const std::vector<std::string>& chain)
{
    std::string names;
    for (const std::string& link : chain)
        names += (names.empty() ? "'" : " -> '") + link + "'";
    LogError(wxString::Format(_("FileElement: '%s' is not embedded, it would embed itself: %s"),
        wxString::FromUTF8(name), wxString::FromUTF8(names)));
}

// The circle that embedding `name` into the document `owner` would close among the
// documents being opened, from `name` back to it; empty when there is none.
std::vector<std::string> CircleThroughOpening(const std::string& owner, const std::string& name)
{
    const std::vector<std::string> names = OpeningFrom(owner);
    const auto first
        = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return SameFile(n, name); });
    if (first == names.end())
        return {};
    std::vector<std::string> circle(first, names.end());
    circle.push_back(*first);
    return circle;
}

} // namespace

FileElement::FileElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

FileElement::~FileElement()
{
    if (m_file)
        if (IABCDFileProvider* provider = Provider())
            provider->ReleaseFile(m_filename);
}

void FileElement::RegisterElementConstructor(IABCDFileProvider& provider)
{
    ElementManager::Get().Register(std::make_unique<ABCDFileElementConstructor>(provider));
}

IABCDFileProvider* FileElement::Provider() const
{
    const auto* constructor = dynamic_cast<const ABCDFileElementConstructor*>(GetConstructor());
    return constructor ? &constructor->Provider() : nullptr;
}

std::string FileElement::Resolve(const std::string& name) const
{
    wxFileName file = ToFileName(name);
    if (!file.IsRelative() || !GetOwner() || GetOwner()->GetFilename().empty())
        return name;
    file.MakeAbsolute(ToFileName(GetOwner()->GetFilename()).GetPath());
    return file.GetFullPath().utf8_string();
}

bool FileElement::Reaches(const Element* root, const Element* target,
    std::unordered_set<const Element*>& seenDocuments, std::vector<std::string>& path)
{
    if (root == target)
        return true;
    if (const auto* file = dynamic_cast<const FileElement*>(root)) {
        // A document embedded twice is walked once: its elements are the same both times.
        if (!file->m_file || !seenDocuments.insert(file->m_file).second)
            return false;
        path.push_back(file->m_filename);
        if (Reaches(file->m_file, target, seenDocuments, path))
            return true;
        path.pop_back();
        return false;
    }
    if (const auto* group = dynamic_cast<const Group*>(root))
        for (const Element* child : group->elements())
            if (Reaches(child, target, seenDocuments, path))
                return true;
    return false;
}

bool FileElement::UpdateParameter()
{
    m_hidden = static_cast<int>(ConfigInt("hidden", -1L, true));
    if (m_file)
        return true;
    const std::string name = ConfigString("file", "", true);
    if (name.empty())
        return true;
    // A relative name means nothing before the element sits in a document; the document
    // updates its elements again once they have joined it.
    if (ToFileName(name).IsRelative() && !GetOwner())
        return true;

    const std::string resolved = Resolve(name);
    const std::string owner = GetOwner() ? GetOwner()->GetFilename() : std::string();
    const std::vector<std::string> circle = CircleThroughOpening(owner, resolved);
    if (!circle.empty()) {
        LogCircle(resolved, circle);
        return false;
    }
    const std::size_t depth = OpeningFrom(owner).size();
    if (depth >= MaxEmbeddingDepth) {
        LogError(wxString::Format(
            _("FileElement: '%s' is not embedded: embedded documents go at most %d deep, and '%s' is %d deep"),
            wxString::FromUTF8(resolved), static_cast<int>(MaxEmbeddingDepth), wxString::FromUTF8(owner),
            static_cast<int>(depth)));
        return false;
    }
    std::size_t levels = LevelsBeingOpened() + 1;
    for (const Element* parent = GetParent(); parent && parent != GetOwner(); parent = parent->GetParent())
        ++levels;
    if (levels > MaxEmbeddingLevels) {
        LogError(wxString::Format(_("FileElement: '%s' is not embedded: its element in '%s' is nested %d levels "
                                    "deep, counting the groups of the documents that embed it, and embedded "
                                    "documents go at most %d levels deep"),
            wxString::FromUTF8(resolved), wxString::FromUTF8(owner), static_cast<int>(levels),
            static_cast<int>(MaxEmbeddingLevels)));
        return false;
    }
    // A document opened by the element that embeds it is held by nobody else yet: the
    // documents it opens in turn were checked against the chain above, and no document
    // open before can embed it. Walking them again at every level of a chain would
    // walk the chain's rest once per level.
    const bool ownerBeingOpened = !owner.empty() && !NamesBeingOpened().empty()
        && SameFile(NamesBeingOpened().back(), owner);

    IABCDFileProvider* provider = Provider();
    Element* root = nullptr;
    if (provider) {
        const OpeningName opening(owner, resolved, levels);
        root = provider->OpenFile(resolved);
    }
    if (!root) {
        // A document whose open the user cancelled was not asked for any more.
        if (!provider || !provider->OpenCancelled())
            LogError(
                wxString::Format(_("FileElement: unable to open file '%s'"), wxString::FromUTF8(resolved)));
        return false;
    }
    // A document open already may embed this one, directly or through others.
    std::unordered_set<const Element*> seenDocuments;
    std::vector<std::string> path { resolved };
    if (GetOwner() && !ownerBeingOpened && Reaches(root, GetOwner(), seenDocuments, path)) {
        provider->ReleaseFile(resolved);
        path.push_back(resolved);
        LogCircle(resolved, path);
        return false;
    }
    m_file = root;
    m_filename = resolved;
    return true;
}

template<class Run>
bool FileElement::ApplyEmbedded(Beam& beam, Run run)
{
    const BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    const int previous = beam.SetHidden(m_hidden);
    bool result = false;
    if (m_applying) {
        // Only an element moved into the very document it embeds gets here.
        LogCircle(m_filename, { m_filename, m_filename });
    } else if (m_file && !beam.IsStopped()) {
        const ApplyingFlag applying(m_applying);
        result = run(*m_file);
    }
    beam.SetHidden(previous);
    beam.DoneWith(this);
    return result;
}

bool FileElement::Apply(Beam& beam)
{
    return ApplyEmbedded(beam, [&](Element& file) { return file.Apply(beam); });
}

bool FileElement::ApplyR(Beam& beam)
{
    return ApplyEmbedded(beam, [&](Element& file) { return file.ApplyR(beam); });
}

} // namespace ABCD
