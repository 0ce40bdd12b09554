// Reading and writing "abcd" documents: an XML image of the element tree, whose root
// node is the document's own parameter node.
#include "ElementTree.h"
#include "ModelText.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDFileMigrator.h"
#include "ResonaraModel/ABCDNames.h"
#include "wxQZ/AtomicFile.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/XmlReader.h"

#include <algorithm>
#include <tinyxml.h>
#include <vector>
#include <wx/intl.h>

namespace {

const char* const VersionAttribute = "version";
const double NewestVersion = 2.0;

std::string Quoted(const std::string& filename)
{
    return "'" + filename + "'";
}

// The document itself or the first element of it whose node holds more attributes than
// a file is read with; null when none does.
const ABCD::Element* Outgrown(const ABCDFile& document)
{
    const auto outgrown = [](const ABCD::Element* element) {
        std::size_t count = 0;
        if (const TiXmlElement* node = element->GetParameter())
            for (const TiXmlAttribute* a = node->FirstAttribute(); a && count <= wxQZ::MaxXmlAttributes;
                 a = a->Next())
                ++count;
        return count > wxQZ::MaxXmlAttributes;
    };
    if (outgrown(&document))
        return &document;
    return ABCD::FindInTree(document, outgrown);
}

// The largest id the element nodes below `root` carry; 0 when none carries one.
std::uint32_t LargestId(const TiXmlElement& root)
{
    std::uint32_t largest = 0;
    std::vector<const TiXmlElement*> pending { &root };
    while (!pending.empty()) {
        const TiXmlElement* node = pending.back();
        pending.pop_back();
        for (const TiXmlElement* child = node->FirstChildElement(ABCD::ABCD_ELEMENT); child;
             child = child->NextSiblingElement(ABCD::ABCD_ELEMENT)) {
            std::uint32_t id = 0;
            if (ABCD::ReadElementId(*child, id))
                largest = std::max(largest, id);
            pending.push_back(child);
        }
    }
    return largest;
}

void LogRenumbered(const std::string& file, std::size_t count)
{
    const wxString text = count == 1
        ? wxString::Format(
            wxGetTranslation("%s: an element repeated the id of an earlier one and was given a new "
                             "id, which saving keeps"),
            ABCD::ToWx(file))
        : wxString::Format(
            wxGetTranslation("%s: %lu elements repeated the id of an earlier one and were given new "
                             "ids, which saving keeps"),
            ABCD::ToWx(file), static_cast<unsigned long>(count));
    wxQZ::Log::Get().Message(
        wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, text, 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

} // namespace

bool ABCDFile::LoadFromFile(const std::string& name)
{
    return LoadFromFile(name, {});
}

bool ABCDFile::GoOnLoading()
{
    if (!m_stopped && m_goOn && *m_goOn && !(*m_goOn)())
        m_stopped = true;
    return !m_stopped;
}

bool ABCDFile::LoadFromFile(const std::string& name, const std::function<bool()>& goOn)
{
    Reset();
    if (!name.empty())
        m_filename = name;
    // Every way out but success writes its own message.
    m_error.clear();
    const std::string file = Quoted(m_filename);

    // The question is asked for this load only.
    struct Asking {
        ABCDFile& document;
        Asking(ABCDFile& d, const std::function<bool()>& question)
            : document(d)
        {
            document.m_goOn = &question;
            document.m_stopped = false;
        }
        ~Asking()
        {
            document.m_goOn = nullptr;
            document.m_stopped = false;
        }
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;
    } asking(*this, goOn);
    const auto stopped = [&] {
        m_error = file + ": the load was stopped";
        Reset();
        return false;
    };

    TiXmlDocument document;
    const wxQZ::XmlReadResult read = wxQZ::ReadXmlFile(m_filename, document, [this] { return GoOnLoading(); });
    if (read.status == wxQZ::XmlReadResult::Stopped)
        return stopped();
    if (read.status == wxQZ::XmlReadResult::Failed) {
        // The parser calls a text without a single tag (random bytes, an empty file) an
        // empty document.
        if (document.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) {
            m_error = file + " was not opened: it holds no XML at all, so it is no set-up document";
            return false;
        }
        // Line 0: the file was never read.
        m_error = file + (read.line > 0 ? " line " + std::to_string(read.line) : std::string()) + ": "
            + read.message;
        return false;
    }
    if (read.status == wxQZ::XmlReadResult::Refused) {
        m_error = file + ": " + read.message;
        return false;
    }
    // Older files were written in Latin-1: the user learns how the text was taken.
    if (read.latin1)
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::LOG,
            wxString::Format(
                wxGetTranslation("%s is not UTF-8 text and was read as Latin-1; saving writes it as UTF-8"),
                ABCD::ToWx(file)),
            0, wxQZ::Log::STYLE_BY_SEVERITY);

    TiXmlElement* root = document.FirstChildElement(RootTag);
    if (!root) {
        m_error = file + ": no 'ABCDFile'-root node";
        return false;
    }

    const std::string* versionText = root->Attribute(std::string(VersionAttribute));
    double version = 0.0;
    std::size_t end = 0;
    if (!versionText || !ABCD::ReadNumberPrefix(*versionText, true, version, end)
        || version > NewestVersion) {
        m_error = file + ": invalid version " + (versionText ? *versionText : std::string("<none>"));
        return false;
    }

    // An element repeating an id met before takes one above every id of the file: an
    // element holding an id of its own keeps it.
    m_idCounter = std::max(m_idCounter, LargestId(*root));
    // The file's tree is only a way to the document's: it gives its nodes up as they are
    // copied.
    std::string unbuilt;
    const bool loaded = LoadReleasing(*root, unbuilt);
    // A stop deep in the tree need not fail the levels above it.
    if (m_stopped)
        return stopped();
    if (!loaded) {
        m_error = file + ": unable to load elements" + (unbuilt.empty() ? std::string() : ": " + unbuilt);
        return false;
    }

    // Reading an element writes its missing parameters into its node: one that now holds
    // more attributes than a file is read with would be saved where it cannot be read
    // back.
    if (const ABCD::Element* wide = Outgrown(*this)) {
        const std::string what = wide == this
            ? std::string("the document")
            : "element " + std::to_string(wide->GetId()) + " '" + wide->GetName() + "'";
        m_error = file + ": " + what + " holds more than " + std::to_string(wxQZ::MaxXmlAttributes)
            + " parameters, and a file of it is not read back";
    }

    m_modified = false;
    ABCDFileMigrator(*this).migrateFrom(version);
    // Files of an earlier version could hold one id twice, and commands act on the
    // element of an id: the new ids are the document's until it is saved.
    if (m_renumbered > 0) {
        LogRenumbered(file, m_renumbered);
        m_modified = true;
    }
    return m_error.empty();
}

bool ABCDFile::FileImage(std::string& text, const std::string& name)
{
    const std::string file = Quoted(name.empty() ? m_filename : name);
    if (!IsOpen()) {
        m_error = file + ": no document to save";
        return false;
    }

    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", "yes"));
    auto* root = static_cast<TiXmlElement*>(document.LinkEndChild(GetParameter()->Clone()));
    bool saved = true;
    for (ABCD::Element* element : elements())
        saved = element->Save(root) && saved;
    if (!saved) {
        m_error = file + ": unable to save elements";
        return false;
    }

    TiXmlPrinter printer;
    document.Accept(&printer);
    // The copied tree goes before the text is copied: the two texts are smaller.
    document.Clear();
    text = printer.Str();
    return true;
}

bool ABCDFile::SaveToFile(const std::string& name)
{
    // The document takes the new name only once the file is written.
    const std::string target = name.empty() ? m_filename : name;
    const std::string file = Quoted(target);
    std::string text;
    if (!FileImage(text, target))
        return false;
    const resonara::SaveResult written = wxQZ::WriteFileAtomically(ABCD::ToWx(target), text);
    if (!written) {
        m_error = written.Describe(file);
        return false;
    }
    m_filename = target;
    Modify(Saved);
    m_error.clear();
    return true;
}
