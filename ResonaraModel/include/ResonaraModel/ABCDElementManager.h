#pragma once

#include "ResonaraModel/Export.h"
#include "wxQZ/Manager.h"

#include <cairo.h>
#include <memory>
#include <string>

class TiXmlElement;
class wxImage;
class wxImageList;

namespace ABCD {

class Element;
class ElementConstructor;

// An element type's icon as a cairo surface (ARGB32, premultiplied alpha); the surface
// belongs to the registry and lives as long as it does.
struct CairoElemImage {
    cairo_surface_t* surface = nullptr;
    double width = 0;
    double height = 0;
};

// The process-wide registry of element types and their parameter layouts. It starts
// with the core types "Beam_Basic" and "Group"; the first registration of a type id
// wins. Type and layout ids are compared as exact byte strings.
class RESONARAMODEL_API ElementManager : public wxQZ::Manager<ElementManager> {
public:
    ElementManager();
    ~ElementManager() override;
    ElementManager(const ElementManager&) = delete;
    ElementManager& operator=(const ElementManager&) = delete;

    unsigned Count() const;
    // The constructor at `index` in registration order; std::out_of_range from Count() on.
    ElementConstructor* At(unsigned index) const;
    // The registered constructor of `id`, or null; the registry keeps it.
    ElementConstructor* FindConstructor(const std::string& id) const;

    // Adds the type; false when its id is taken, the constructor then being deleted.
    bool Register(std::unique_ptr<ElementConstructor> constructor);
    // The same for a constructor that the caller hands over with `new`: after a refusal
    // the pointer is gone, so callers that keep it use the overload above.
    bool Register(ElementConstructor* constructor);
    // Removes and deletes the type; no element of it may still exist.
    bool UnRegister(const std::string& id);

    // A new element of type `id` with default parameters, or null for an unknown id.
    Element* Construct(const std::string& id) const;
    // A new element built from an "elem" node, or null when the node has no "typeid" or
    // names no registered type; an element whose parameters are in error is returned
    // all the same (see its IsOk and GetErrors). The node is copied.
    Element* Construct(const TiXmlElement* node) const;
    // The same element built but not read (Element::Build): it reads its parameters once
    // it stands where it belongs (Element::FirstRead), as a load reads a tree once.
    Element* ConstructUnread(const TiXmlElement& node) const;

    // Reads the layout file (root "ABCDLayouts") and replaces all layouts; false, with the
    // layouts unchanged, for an empty name, an unreadable file or a wrong root.
    bool LoadLayout(const std::string& filename);
    // The "element" node whose "typeid" is `id`, or null. Valid until the next successful
    // LoadLayout.
    const TiXmlElement* GetLayout(const std::string& id) const;

    // Reads the components file (root "ABCDComponents") and registers one component type
    // per "component" node, in file order; false, with a logged message, when the file
    // cannot be read or has no such root.
    bool LoadComponents(const std::string& filename);

    // Icons, from the framework's icon store: "elem" + type id, + layout id, + category,
    // else the default icon "elemDefault" at index 0. The registry owns the image list;
    // controls address its icons by GetImageId.
    wxImageList* GetImageList();
    // The type's icon index, adding the icon on the first request for that type id.
    int GetImageId(const ElementConstructor* constructor);
    // Valid as long as the registry lives.
    const wxImage& GetImage(const ElementConstructor* constructor);
    // Made on the first request; the caller must not destroy the surface.
    CairoElemImage GetCairoImage(const ElementConstructor* constructor);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace ABCD

WXQZ_DECLARE_SINGLETON(RESONARAMODEL_API, ABCD::ElementManager)
