/*
 * Gives each element type an index into an image list and, when asked, a cairo surface of the same
 * picture. Pictures come from the action manager's store and are fitted to one size. The image
 * vector and the image list grow together, so one index serves both and also selects the cairo
 * slot. The default picture is tried first, because index 0 is what a type without a picture
 * receives.
 */
#include "ElementIcons.h"

#include "ModelText.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/Debug/Trace.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace ABCD {

namespace {

// The icon set may hold pictures of any size; the image list takes one size only.
// Smaller pictures are centred on a transparent square, larger ones scaled down.
wxImage FitToIconSize(wxImage image, int size)
{
    if (!image.IsOk()) {
        // A store without pictures still gives every type an icon: an empty one.
        image.Create(size, size);
        image.InitAlpha();
        // InitAlpha leaves the pixels opaque, so the alpha values are cleared by hand.
        std::fill_n(image.GetAlpha(), size * size, static_cast<unsigned char>(0));
        return image;
    }
    if (image.GetWidth() == size && image.GetHeight() == size)
        return image;
    if (image.GetWidth() > size || image.GetHeight() > size) {
        // The smaller ratio keeps the proportions: with size 32, a 64x16 picture gets scale 0.5
        // and becomes 32x8. A very thin one could round down to 0 pixels, hence the lower limit of
        // 1.
        const double scale = std::min(
            static_cast<double>(size) / image.GetWidth(), static_cast<double>(size) / image.GetHeight());
        image.Rescale(std::max(1, static_cast<int>(image.GetWidth() * scale)),
            std::max(1, static_cast<int>(image.GetHeight() * scale)), wxIMAGE_QUALITY_HIGH);
    }
    if (!image.HasAlpha())
        image.InitAlpha();
    // With size 32, a 32x8 picture is placed at (0, 12).
    image.Resize(wxSize(size, size), wxPoint((size - image.GetWidth()) / 2, (size - image.GetHeight()) / 2));
    return image;
}

} // namespace

ElementIcons::ElementIcons()
    : m_imageList(Size, Size, true, 1)
{
    addDefaultImage();
}

ElementIcons::~ElementIcons()
{
    destroyCairoImages();
}

void ElementIcons::addDefaultImage()
{
    if (tryAddImageFromActionManager("", "elemDefault") < 0)
        tryAddImageFromActionManager("", "");
}

// Returns -1 and changes nothing when the store lacks the name, so that the caller can try
// another.
int ElementIcons::tryAddImageFromActionManager(const std::string& id, const std::string& name)
{
    const wxQZ::ActionManager& store = wxQZ::ActionManager::Get();
    const wxString bitmapName = ToWx(name);
    if (!store.HasBitmap(bitmapName))
        return -1;
    return addImage(id, store.GetBitmap(bitmapName));
}

int ElementIcons::addImage(const std::string& id, const wxBitmap& bitmap)
{
    // An invalid bitmap still takes a slot, as a transparent square.
    m_images.push_back(FitToIconSize(bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage(), Size));
    m_imageList.Add(wxBitmap(m_images.back()));
    const int index = static_cast<int>(m_images.size()) - 1;
    m_index[id] = index;
    return index;
}

int ElementIcons::GetImageId(const ElementConstructor& constructor)
{
    const std::string id = constructor.GetId();
    auto known = m_index.find(id);
    if (known != m_index.end())
        return known->second;

    WXQZ_TRACE("add image for constructor '%s'", ToWx(id));
    std::lock_guard<std::mutex> lock(m_mutex);
    known = m_index.find(id);
    if (known != m_index.end())
        return known->second;
    // From the most specific name to the most general; the first hit is stored under the type's
    // own id, whichever name matched.
    for (const std::string& text : { id, constructor.GetLayoutId(), constructor.GetCategory() }) {
        const int index = tryAddImageFromActionManager(id, "elem" + text);
        if (index >= 0)
            return index;
    }
    // A miss is remembered too, which spares later calls the search through the store.
    m_index[id] = 0;
    return 0;
}

// The surface stays owned by this object, so callers must not destroy it. Types that share index 0
// share one surface.
CairoElemImage ElementIcons::GetCairoImage(const ElementConstructor& constructor)
{
    const int index = GetImageId(constructor);
    const size_t k = static_cast<size_t>(index);
    if (m_cairoImages.size() <= k)
        m_cairoImages.resize(k + 1);
    // Taken only after the resize, which may move the entries.
    CairoElemImage& entry = m_cairoImages[k];
    if (entry.surface)
        return entry;
    WXQZ_TRACE("add cairo image for constructor '%s'", ToWx(constructor.GetId()));
    const wxImage& image = GetImage(index);
    entry = { wxImage2CairoSurface(image), static_cast<double>(image.GetWidth()),
        static_cast<double>(image.GetHeight()) };
    return entry;
}

cairo_surface_t* ElementIcons::wxImage2CairoSurface(const wxImage& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (!image.IsOk() || width <= 0 || height <= 0)
        return nullptr;
    // Cairo answers -1 for a width it cannot handle, which fails the test below; a width of 32
    // gives 128 / 32 = 4 and passes.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride / width < 4)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the status of the surface, not through a null pointer.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are accessed directly, and mark_dirty after they
    // are changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int surfaceStride = cairo_image_surface_get_stride(surface);
    const bool hasAlpha = image.HasAlpha();
    const unsigned char maskRed = image.GetMaskRed();
    const unsigned char maskGreen = image.GetMaskGreen();
    const unsigned char maskBlue = image.GetMaskBlue();
    for (int y = 0; y < height; ++y) {
        // One 32-bit word per pixel in native byte order, as the format defines it.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * surfaceStride);
        for (int x = 0; x < width; ++x) {
            const unsigned red = image.GetRed(x, y);
            const unsigned green = image.GetGreen(x, y);
            const unsigned blue = image.GetBlue(x, y);
            unsigned alpha = 255;
            if (hasAlpha)
                alpha = image.GetAlpha(x, y);
            else if (red == maskRed && green == maskGreen && blue == maskBlue)
                alpha = 0;
            // The format wants colours multiplied by alpha. Adding 127 rounds to nearest: 201 at
            // alpha 128 gives 25855 / 255 = 101, not 100.
            const auto premultiply = [alpha](unsigned c) { return (c * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (premultiply(red) << 16) | (premultiply(green) << 8) | premultiply(blue);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void ElementIcons::destroyCairoImages()
{
    for (auto it = m_cairoImages.rbegin(); it != m_cairoImages.rend(); ++it)
        if (it->surface)
            cairo_surface_destroy(it->surface);
    // Emptied so that no destroyed surface can be handed out again.
    m_cairoImages.clear();
}

} // namespace ABCD
