#pragma once

#include "ResonaraModel/ABCDElementManager.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

namespace ABCD {

// The icons of the element types, kept three ways under one index: in an image list
// for tree and list controls, as images, and, made on demand, as cairo surfaces for
// painting. Icon 0 is the default icon; an index once given to a type id never changes.
class ElementIcons {
public:
    static constexpr int Size = 32;

    ElementIcons();
    ~ElementIcons();
    ElementIcons(const ElementIcons&) = delete;
    ElementIcons& operator=(const ElementIcons&) = delete;

    wxImageList* GetImageList() { return &m_imageList; }
    int GetImageId(const ElementConstructor& constructor);
    // Stays valid while the registry lives: adding icons moves no image.
    const wxImage& GetImage(int index) const { return m_images.at(static_cast<size_t>(index)); }
    CairoElemImage GetCairoImage(const ElementConstructor& constructor);

    // A new ARGB32 surface holding the image with premultiplied colours, or null. A pixel
    // without alpha channel is transparent when it has the image's mask colour.
    static cairo_surface_t* wxImage2CairoSurface(const wxImage& image);

private:
    void addDefaultImage();
    int tryAddImageFromActionManager(const std::string& id, const std::string& name);
    int addImage(const std::string& id, const wxBitmap& bitmap);
    void destroyCairoImages();

    wxImageList m_imageList;
    std::deque<wxImage> m_images;
    std::vector<CairoElemImage> m_cairoImages;
    std::map<std::string, int> m_index;
    std::mutex m_mutex;
};

} // namespace ABCD
