#include "wxgChart/wxgPixelLineSink.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cwchar>
#include <utility>
#include <wx/debug.h>

namespace wxgChart {

static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "pixels are set as wide characters");

namespace {

// A channel of cairo's colour as the image gets it: through 16 bits to 8.
std::uint32_t Channel(double v)
{
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5) >> 8;
}

// The least integer not below v, for a v that Centres has brought near the image.
inline int CeilInt(double v)
{
    const int i = static_cast<int>(v);
    return i + (i < v);
}

// The first and last index of the pixel centres (i + 0.5) in [lo, hi), within [first, last];
// false when there are none. Bounds far outside stay doubles until they are clamped.
inline bool Centres(double lo, double hi, int first, int last, int& from, int& to)
{
    // NaN fails here too.
    if (!(lo < last + 1.5 && hi > first + 0.5))
        return false;
    from = std::max(CeilInt(std::max(lo, first - 1.0) - 0.5), first);
    to = std::min(CeilInt(std::min(hi, last + 2.0) - 0.5) - 1, last);
    return from <= to;
}

bool Near(double v, double wanted)
{
    return std::fabs(v - wanted) <= 1e-9 * std::fabs(wanted);
}

// The last of the rows from `first` to `to` that lie in the tile row of `first`.
inline int LastInTileRow(int first, int to)
{
    return std::min(to, first - first % wxgPixelTiles::Size + wxgPixelTiles::Size - 1);
}

// The tiles of the pixels whose centres may lie in [lo, hi), for lo < hi within the clip
// [clipX0, clipX1 + 1].
inline void TileColumns(double lo, double hi, int clipX1, int& tileX0, int& tileX1)
{
    tileX0 = static_cast<int>(lo) / wxgPixelTiles::Size;
    tileX1 = std::min(static_cast<int>(hi), clipX1) / wxgPixelTiles::Size;
}

} // namespace

std::unique_ptr<wxgPixelLineSink> wxgPixelLineSink::Make(cairo_t* cr, const wxgLineStyle& style, wxgPixelTiles* tiles)
{
    if (style.m_style != wxgLineStyle::Solid || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_NONE
        || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_dash_count(cr) != 0)
        return nullptr;
    double red = 0, green = 0, blue = 0, alpha = 0;
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS
        || alpha < 1.0)
        return nullptr;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (target != cairo_get_target(cr) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return nullptr;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    std::unique_ptr<wxgPixelLineSink> sink(new wxgPixelLineSink);
    sink->m_xx = sx * ctm.xx;
    sink->m_x0 = sx * ctm.x0 + ox;
    sink->m_yy = sy * ctm.yy;
    sink->m_y0 = sy * ctm.y0 + oy;
    // A wide line would show where its segments meet, which the stroke joins and this does not.
    sink->m_width = cairo_get_line_width(cr) * std::fabs(sink->m_xx);
    if (ctm.xy != 0 || ctm.yx != 0 || !Near(std::fabs(sink->m_yy), std::fabs(sink->m_xx)) || !(sink->m_width > 0)
        || sink->m_width > MostWidth)
        return nullptr;

    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    const bool one = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
    const cairo_rectangle_t box = one ? clip->rectangles[0] : cairo_rectangle_t {};
    cairo_rectangle_list_destroy(clip);
    if (!one)
        return nullptr;
    cairo_surface_flush(target);
    sink->m_data = cairo_image_surface_get_data(target);
    if (!sink->m_data)
        return nullptr;
    sink->m_surface = target;
    sink->m_stride = cairo_image_surface_get_stride(target);
    const double left = sink->DeviceX(box.x), right = sink->DeviceX(box.x + box.width);
    const double top = sink->DeviceY(box.y), bottom = sink->DeviceY(box.y + box.height);
    if (!Centres(std::min(left, right), std::max(left, right), 0, cairo_image_surface_get_width(target) - 1,
            sink->m_clipX0, sink->m_clipX1)
        || !Centres(std::min(top, bottom), std::max(top, bottom), 0, cairo_image_surface_get_height(target) - 1,
            sink->m_clipY0, sink->m_clipY1)) {
        // Nothing can be set: the sink draws nothing, as the stroke would.
        sink->m_clipX0 = sink->m_clipY0 = 0;
        sink->m_clipX1 = sink->m_clipY1 = -1;
    }
    sink->m_pixel = 0xFF000000u | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
    if (tiles && sink->m_clipX0 <= sink->m_clipX1) {
        tiles->Use(sink->m_data, sink->m_stride, cairo_image_surface_get_width(target),
            cairo_image_surface_get_height(target), sink->m_clipX0, sink->m_clipY0, sink->m_clipX1, sink->m_clipY1,
            sink->m_pixel);
        sink->m_tiles = tiles;
    }
    return sink;
}

wxgPixelLineSink::~wxgPixelLineSink()
{
    if (m_surface)
        cairo_surface_mark_dirty(m_surface);
}

void wxgPixelLineSink::MoveTo(double x, double y)
{
    m_atX = m_startX = DeviceX(x);
    m_atY = m_startY = DeviceY(y);
    m_at = true;
}

void wxgPixelLineSink::LineTo(double x, double y)
{
    if (!m_at) {
        MoveTo(x, y);
        return;
    }
    const double toX = DeviceX(x), toY = DeviceY(y);
    Segment(m_atX, m_atY, toX, toY);
    m_atX = toX;
    m_atY = toY;
}

void wxgPixelLineSink::Circle(double, double, double)
{
    wxFAIL_MSG("a polyline has no circles");
}

void wxgPixelLineSink::Rectangle(double x, double y, double width, double height)
{
    m_boxes.push_back(Box { DeviceX(x), DeviceY(y), DeviceX(x + width), DeviceY(y + height) });
    m_at = false;
}

void wxgPixelLineSink::ClosePath()
{
    if (!m_at)
        return;
    Segment(m_atX, m_atY, m_startX, m_startY);
    m_atX = m_startX;
    m_atY = m_startY;
}

void wxgPixelLineSink::Stroke()
{
    m_at = false;
}

void wxgPixelLineSink::Fill()
{
    for (const Box& box : m_boxes)
        FillDevice(box.x0, box.y0, box.x1, box.y1);
    m_boxes.clear();
    m_at = false;
}

inline void wxgPixelLineSink::Run(int j, int from, int to)
{
    if (from > to)
        return;
    std::uint32_t* pixel = Pixel(from, j);
    const int count = to - from + 1;
    if (count <= 8) {
        for (int k = 0; k < count; ++k)
            pixel[k] = m_pixel;
        return;
    }
    // wchar_t is 32 bits here, and the library's wide fill is the fastest one at hand: a plot
    // of many long flat curves is mostly runs like these.
    std::wmemset(reinterpret_cast<wchar_t*>(pixel), static_cast<wchar_t>(m_pixel), count);
}

void wxgPixelLineSink::Segment(double x0, double y0, double x1, double y1)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || (x0 == x1 && y0 == y1))
        return;
    // Most segments of many curves of one colour fall where it is all there already.
    const double r = 0.5 * m_width;
    if (m_tiles
        && m_tiles->Full(std::min(x0, x1) - r - 1, std::min(y0, y1) - r - 1, std::max(x0, x1) + r + 1,
            std::max(y0, y1) + r + 1))
        return;
    // The stroke is the rectangle of width w around the segment, its ends cut square. Row by
    // row, the centres inside it make one run: a long flat line is a few long runs.
    const double dx = x1 - x0, dy = y1 - y0;
    constexpr double Far = 1e6;
    const bool far = std::fabs(x0) > Far || std::fabs(y0) > Far || std::fabs(x1) > Far || std::fabs(y1) > Far;
    const double length = far ? std::hypot(dx, dy) : std::sqrt(dx * dx + dy * dy);
    const double tx = dx / length, ty = dy / length;
    const double spread = r * std::fabs(tx);
    int from = 0, to = -1;
    if (!Centres(std::min(y0, y1) - spread, std::max(y0, y1) + spread, m_clipY0, m_clipY1, from, to))
        return;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    // Across: -r <= (p - e)·(-ty, tx) < r, e an end; lengthwise: (p - p0)·t >= 0 and
    // (p - p1)·t <= 0. Both in x along a row, the second as x0 + (y0 - y) ty / tx.
    const double acrossX = ty != 0 ? r / ty : 0, slopeX = ty != 0 ? tx / ty : 0;
    const double endX = tx != 0 ? ty / tx : 0;
    // A slanted segment near the image, the plot's common case, takes the row loop without
    // the branches for flat or upright lines and far ends: a steep line is mostly rows of
    // one or two pixels, where the loop's own work is what costs.
    constexpr double Slanted = 1e-9;
    if (!far && std::fabs(tx) >= Slanted && std::fabs(ty) >= Slanted) {
        const double across = std::fabs(acrossX);
        const double left = m_clipX0, right = m_clipX1 + 1.0;
        const auto rows = [&](int first, int last) {
            for (int j = first; j <= last; ++j) {
                const double y = j + 0.5;
                const double centre = x0 + (y - y0) * slopeX;
                const double start = x0 + (y0 - y) * endX, end = x1 + (y1 - y) * endX;
                const double lo = std::max(std::max(centre - across, std::min(start, end)), left);
                const double hi = std::min(std::min(centre + across, std::max(start, end)), right);
                // Both within the clip from here, so that they convert to int safely.
                if (lo < hi)
                    Run(j, CeilInt(lo - 0.5), CeilInt(hi - 0.5) - 1);
            }
        };
        if (!m_tiles) {
            rows(from, to);
            return;
        }
        // A tile row at a time: what the rows there may set lies within the stroke's reach of
        // the centre line at the band's first and last row, and of the segment's ends.
        const double reachLo = std::max(std::min(x0, x1) - r, left), reachHi = std::min(std::max(x0, x1) + r, right);
        for (int first = from; first <= to;) {
            const int last = LastInTileRow(first, to);
            const double a = x0 + (first + 0.5 - y0) * slopeX, b = x0 + (last + 0.5 - y0) * slopeX;
            const double lo = std::max(std::min(a, b) - across, reachLo);
            const double hi = std::min(std::max(a, b) + across, reachHi);
            int tileX0 = 0, tileX1 = -1;
            if (lo < hi) {
                TileColumns(lo, hi, m_clipX1, tileX0, tileX1);
                if (!m_tiles->Full(first / wxgPixelTiles::Size, tileX0, tileX1)) {
                    rows(first, last);
                    m_tiles->Wrote(first / wxgPixelTiles::Size, tileX0, tileX1, last - first + 1);
                }
            }
            first = last + 1;
        }
        return;
    }
    const double yLo = std::min(y0, y1), yHi = std::max(y0, y1);
    for (int j = from; j <= to; ++j) {
        const double y = j + 0.5;
        double lo = -Inf, hi = Inf;
        if (ty == 0) {
            const double across = tx * (y - y0);
            if (!(across >= -r && across < r))
                continue;
        } else {
            // From the nearer end, where an end thousands of pixels off would cost precision.
            const bool first = !far || std::fabs(y - y0) <= std::fabs(y - y1);
            const double centre = first ? x0 + (y - y0) * slopeX : x1 + (y - y1) * slopeX;
            lo = centre - std::fabs(acrossX);
            hi = centre + std::fabs(acrossX);
        }
        if (tx == 0) {
            if (!(y >= yLo && y < yHi))
                continue;
        } else {
            const double start = x0 + (y0 - y) * endX, end = x1 + (y1 - y) * endX;
            lo = std::max(lo, std::min(start, end));
            hi = std::min(hi, std::max(start, end));
        }
        Row(j, lo, hi);
    }
    // A flat or upright line is one run a row or one pixel a row: only the tiles it went
    // through are told, which lets many flat lines of one colour fill them too.
    if (m_tiles && !far) {
        const double reachLo = std::max(std::min(x0, x1) - r, static_cast<double>(m_clipX0));
        const double reachHi = std::min(std::max(x0, x1) + r, m_clipX1 + 1.0);
        if (!(reachLo < reachHi))
            return;
        int tileX0 = 0, tileX1 = -1;
        TileColumns(reachLo, reachHi, m_clipX1, tileX0, tileX1);
        for (int first = from; first <= to;) {
            const int last = LastInTileRow(first, to);
            m_tiles->Wrote(first / wxgPixelTiles::Size, tileX0, tileX1, last - first + 1);
            first = last + 1;
        }
    }
}

void wxgPixelLineSink::Row(int j, double lo, double hi)
{
    int from = 0, to = -1;
    if (Centres(lo, hi, m_clipX0, m_clipX1, from, to))
        Run(j, from, to);
}

void wxgPixelLineSink::FillDevice(double x0, double y0, double x1, double y1)
{
    int left = 0, right = -1, top = 0, bottom = -1;
    if (!Centres(std::min(x0, x1), std::max(x0, x1), m_clipX0, m_clipX1, left, right)
        || !Centres(std::min(y0, y1), std::max(y0, y1), m_clipY0, m_clipY1, top, bottom))
        return;
    for (int j = top; j <= bottom; ++j)
        Row(j, left + 0.5, right + 1.5);
}

} // namespace wxgChart
