/*
 * Keeps the registry of element types, with the layouts that describe their parameters and the
 * icons that show them. A node becomes an element by looking up its typeid, letting the
 * constructor make an unread element, giving it the node with Build and evaluating it with
 * FirstRead. The registry owns the constructors and the layout tree and hands out plain pointers
 * into both, so those are valid only until a type is unregistered or the layouts are loaded again.
 */
#include "ResonaraModel/ABCDElementManager.h"

#include "ElementIcons.h"
#include "ModelText.h"
#include "ResonaraModel/ABCDBeamElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/ABCDNames.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/XmlReader.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <tinyxml.h>
#include <vector>
#include <wx/intl.h>

WXQZ_SINGLETON_INSTANCE(ABCD::ElementManager)

namespace ABCD {

namespace {

const char* const LayoutRoot = "ABCDLayouts";

// The message of the format for the file, and why, when that is known.
void LogLayoutError(
    const char* format, const std::string& filename, const std::string& reason = std::string())
{
    wxString message = wxString::Format(wxGetTranslation(format), ToWx(filename));
    if (!reason.empty())
        message += ": " + ToWx(reason);
    wxQZ::Log::Get().Message(
        wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, message, 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

} // namespace

// The entries of constructors and ids at one position belong together: Find searches ids, and its
// result is used as an index into constructors. Anything that adds or removes one must do the same
// to the other.
struct ElementManager::Impl {
    std::vector<std::unique_ptr<ElementConstructor>> constructors;
    // The id of each constructor, taken when it was registered: a load looks up one per
    // element, which must not copy every id it passes.
    std::vector<std::string> ids;
    std::unique_ptr<TiXmlElement> layoutRoot;
    // Made on the first icon request, so that a registry without a display (tools,
    // fuzz targets) never touches the toolkit's pictures.
    std::unique_ptr<ElementIcons> icons;

    ElementIcons& Icons()
    {
        if (!icons)
            icons = std::make_unique<ElementIcons>();
        return *icons;
    }

    // The position of the constructor with `id`; the count when none has it.
    std::size_t Find(const std::string& id) const
    {
        return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
    }

    void Add(std::unique_ptr<ElementConstructor> constructor)
    {
        // The id has to be read before the move, which leaves constructor empty.
        ids.push_back(constructor->GetId());
        constructors.push_back(std::move(constructor));
    }
};

ElementManager::ElementManager()
    : m_impl(new Impl)
{
    // The built-in types go in first, so a later type that calls itself "Group" is refused as a
    // duplicate.
    m_impl->Add(std::make_unique<EzElementConstructor<BeamElement>>("Beam_Basic", "Beam", "Beams", "", ""));
    m_impl->Add(std::make_unique<EzElementConstructor<Group>>("Group", "", "", "", ""));
}

ElementManager::~ElementManager()
{
    // Constructors go first to last, before the layouts they may point into.
    for (std::unique_ptr<ElementConstructor>& constructor : m_impl->constructors)
        constructor.reset();
    m_impl->constructors.clear();
    m_impl->ids.clear();
}

unsigned ElementManager::Count() const
{
    return static_cast<unsigned>(m_impl->constructors.size());
}

ElementConstructor* ElementManager::At(unsigned index) const
{
    // Throws std::out_of_range when index is not below Count().
    return m_impl->constructors.at(index).get();
}

ElementConstructor* ElementManager::FindConstructor(const std::string& id) const
{
    const std::size_t at = m_impl->Find(id);
    return at == m_impl->constructors.size() ? nullptr : m_impl->constructors[at].get();
}

bool ElementManager::Register(std::unique_ptr<ElementConstructor> constructor)
{
    // The constructor is owned by this call either way: a refused one is destroyed on return.
    if (!constructor || FindConstructor(constructor->GetId()))
        return false;
    m_impl->Add(std::move(constructor));
    return true;
}

bool ElementManager::Register(ElementConstructor* constructor)
{
    // Because ownership passes at once, a caller that gets false must neither use nor delete its
    // pointer.
    return Register(std::unique_ptr<ElementConstructor>(constructor));
}

bool ElementManager::UnRegister(const std::string& id)
{
    const std::size_t at = m_impl->Find(id);
    if (at == m_impl->constructors.size())
        return false;
    // This destroys the constructor. Elements made by it still point to it for their layout and
    // id, so they must be gone or unused by then.
    m_impl->constructors.erase(m_impl->constructors.begin() + static_cast<std::ptrdiff_t>(at));
    m_impl->ids.erase(m_impl->ids.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

Element* ElementManager::Construct(const std::string& id) const
{
    const ElementConstructor* constructor = FindConstructor(id);
    return constructor ? constructor->Create(nullptr) : nullptr;
}

Element* ElementManager::Construct(const TiXmlElement* node) const
{
    std::unique_ptr<Element> element(node ? ConstructUnread(*node) : nullptr);
    if (element)
        element->FirstRead();
    return element.release();
}

Element* ElementManager::ConstructUnread(const TiXmlElement& node) const
{
    // A missing typeid is treated like an unknown one, so callers can pass over both by testing
    // for null.
    const std::string* typeId = node.Attribute(ABCD_TYPEID);
    const ElementConstructor* constructor = typeId ? FindConstructor(*typeId) : nullptr;
    if (!constructor)
        return nullptr;
    // Made unread: the node's parameters are read once, not the defaults before them (a
    // paste of 10^5 elements builds each one here).
    std::unique_ptr<Element> element(constructor->CreateUnread());
    if (!element)
        return nullptr;
    // Build takes a copy of the node, so the caller's document may go afterwards.
    element->Build(node);
    return element.release();
}

bool ElementManager::LoadLayout(const std::string& filename)
{
    if (filename.empty())
        return false;
    TiXmlDocument document;
    const wxQZ::XmlReadResult read = wxQZ::ReadXmlFile(filename, document);
    if (!read) {
        LogLayoutError("ElementManager: unable to load element layouts from file '%s'", filename,
            read.line > 0 ? read.message + " (line " + std::to_string(read.line) + ")" : read.message);
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement(LayoutRoot);
    if (!root) {
        LogLayoutError("ElementManager: invalid layout file '%s'", filename);
        return false;
    }
    // Copied because the document ends with this function. The former tree is dropped only now, so
    // a failed load keeps the old layouts, while a successful one invalidates pointers that
    // GetLayout returned before.
    m_impl->layoutRoot.reset(static_cast<TiXmlElement*>(root->Clone()));
    return true;
}

const TiXmlElement* ElementManager::GetLayout(const std::string& id) const
{
    if (!m_impl->layoutRoot)
        return nullptr;
    // Only direct children of the root are looked at, and of two layouts for the same id the first
    // one counts.
    for (const TiXmlElement* element = m_impl->layoutRoot->FirstChildElement(LAYOUT_ELEMENT); element;
         element = element->NextSiblingElement(LAYOUT_ELEMENT)) {
        const std::string* typeId = element->Attribute(ABCD_TYPEID);
        if (typeId && *typeId == id)
            return element;
    }
    return nullptr;
}

wxImageList* ElementManager::GetImageList()
{
    return m_impl->Icons().GetImageList();
}

int ElementManager::GetImageId(const ElementConstructor* constructor)
{
    // The constructor is dereferenced, so it must not be null; the same goes for the two image
    // functions below.
    return m_impl->Icons().GetImageId(*constructor);
}

const wxImage& ElementManager::GetImage(const ElementConstructor* constructor)
{
    // Fetched once, as the image is found in two steps: the constructor gives the image id, and
    // the id gives the image.
    ElementIcons& icons = m_impl->Icons();
    return icons.GetImage(icons.GetImageId(*constructor));
}

CairoElemImage ElementManager::GetCairoImage(const ElementConstructor* constructor)
{
    return m_impl->Icons().GetCairoImage(*constructor);
}

} // namespace ABCD
