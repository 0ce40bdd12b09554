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
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>

IABCDFileProvider::~IABCDFileProvider() = default;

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

// The documents being opened right now, innermost last. A provider that loads a fresh
// document for every request would otherwise follow a chain of documents that comes back
// to one of them for ever.
std::vector<std::string>& NamesBeingOpened()
{
    static std::vector<std::string> names;
    return names;
}

class OpeningName {
public:
    explicit OpeningName(const std::string& name) { NamesBeingOpened().push_back(name); }
    ~OpeningName() { NamesBeingOpened().pop_back(); }
    OpeningName(const OpeningName&) = delete;
    OpeningName& operator=(const OpeningName&) = delete;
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

void LogError(const wxString& format, const std::string& name)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
        wxString::Format(format, wxString::FromUTF8(name)), 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

void LogSelfEmbedding(const std::string& name)
{
    LogError(_("FileElement: '%s' embeds itself, directly or through other documents"), name);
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

bool FileElement::Reaches(const Element* root, const Element* target, std::vector<const Element*>& seen)
{
    if (root == target)
        return true;
    if (std::find(seen.begin(), seen.end(), root) != seen.end())
        return false;
    seen.push_back(root);
    if (const auto* file = dynamic_cast<const FileElement*>(root))
        return file->m_file && Reaches(file->m_file, target, seen);
    if (const auto* group = dynamic_cast<const Group*>(root))
        for (const Element* child : group->elements())
            if (Reaches(child, target, seen))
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
    const std::vector<std::string>& opening = NamesBeingOpened();
    if ((GetOwner() && !GetOwner()->GetFilename().empty() && SameFile(resolved, GetOwner()->GetFilename()))
        || std::any_of(
            opening.begin(), opening.end(), [&](const std::string& o) { return SameFile(o, resolved); })) {
        LogSelfEmbedding(resolved);
        return false;
    }

    IABCDFileProvider* provider = Provider();
    Element* root = nullptr;
    if (provider) {
        const OpeningName opening(resolved);
        root = provider->OpenFile(resolved);
    }
    if (!root) {
        LogError(_("FileElement: unable to open file '%s'"), resolved);
        return false;
    }
    std::vector<const Element*> seen;
    if (GetOwner() && Reaches(root, GetOwner(), seen)) {
        provider->ReleaseFile(resolved);
        LogSelfEmbedding(resolved);
        return false;
    }
    m_file = root;
    m_filename = resolved;
    return true;
}

const TiXmlElement* FileElement::GetLayout() const
{
    return m_file ? m_file->GetLayout() : nullptr;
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
        LogSelfEmbedding(m_filename);
    } else if (m_file) {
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
