#include "wxgChart/wxgPixelTiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace wxgChart {

namespace {

// Rows set in a tile before its pixels are looked at again: a look costs about what setting
// a row or two of it does, and a tile that does not hold one colour yet is looked at again and
// again while the curves around it are drawn.
constexpr std::uint32_t RowsBetweenLooks = 2 * wxgPixelTiles::Size;

} // namespace

void wxgPixelTiles::Open()
{
    m_kept = false;
}

void wxgPixelTiles::Kept()
{
    m_kept = true;
}

void wxgPixelTiles::Close()
{
    if (!m_kept)
        Forget();
    m_kept = false;
}

void wxgPixelTiles::Forget()
{
    // They live for one paint: its layers are far fewer than the generations that count.
    ++m_generation;
}

void wxgPixelTiles::Use(unsigned char* data, int stride, int width, int height, int clipX0, int clipY0,
    int clipX1, int clipY1, std::uint32_t pixel)
{
    if (data == m_data && stride == m_stride && width == m_width && height == m_height && clipX0 == m_clipX0
        && clipY0 == m_clipY0 && clipX1 == m_clipX1 && clipY1 == m_clipY1 && pixel == m_pixel)
        return;
    Forget();
    if (width != m_width || height != m_height) {
        m_tilesX = (std::max(width, 0) + Size - 1) / Size;
        const int tilesY = (std::max(height, 0) + Size - 1) / Size;
        m_tiles.assign(static_cast<std::size_t>(m_tilesX) * static_cast<std::size_t>(tilesY), Tile());
    }
    m_data = data;
    m_stride = stride;
    m_width = width;
    m_height = height;
    m_clipX0 = clipX0;
    m_clipY0 = clipY0;
    m_clipX1 = clipX1;
    m_clipY1 = clipY1;
    m_pixel = pixel;
}

bool wxgPixelTiles::Full(double x0, double y0, double x1, double y1) const
{
    // Within the clip from here, so that the bounds convert to int safely; NaN fails here too.
    if (!(x0 <= m_clipX1 && x1 >= m_clipX0 && y0 <= m_clipY1 && y1 >= m_clipY0 && x0 <= x1 && y0 <= y1))
        return false;
    const int left = static_cast<int>(std::max(x0, static_cast<double>(m_clipX0)));
    const int right = static_cast<int>(std::min(x1, static_cast<double>(m_clipX1)));
    const int top = static_cast<int>(std::max(y0, static_cast<double>(m_clipY0)));
    const int bottom = static_cast<int>(std::min(y1, static_cast<double>(m_clipY1)));
    for (int row = top / Size; row <= bottom / Size; ++row)
        if (!Full(row, left / Size, right / Size))
            return false;
    return true;
}

void wxgPixelTiles::Wrote(int tileRow, int tileX0, int tileX1, int rows)
{
    Tile* row = m_tiles.data() + static_cast<std::ptrdiff_t>(tileRow) * m_tilesX;
    for (int t = tileX0; t <= tileX1; ++t) {
        Tile& tile = row[t];
        if (tile.full == m_generation || (tile.rows += static_cast<std::uint32_t>(rows)) < RowsBetweenLooks)
            continue;
        tile.rows = 0;
        if (Holds(t, tileRow))
            tile.full = m_generation;
    }
}

bool wxgPixelTiles::Holds(int tileX, int tileRow) const
{
    const int x0 = std::max(tileX * Size, m_clipX0), x1 = std::min(tileX * Size + Size - 1, m_clipX1);
    const int y0 = std::max(tileRow * Size, m_clipY0), y1 = std::min(tileRow * Size + Size - 1, m_clipY1);
    for (int j = y0; j <= y1; ++j) {
        const unsigned char* line = m_data + static_cast<std::ptrdiff_t>(j) * m_stride;
        for (int i = x0; i <= x1; ++i) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, line + static_cast<std::ptrdiff_t>(i) * 4, sizeof pixel);
            if (pixel != m_pixel)
                return false;
        }
    }
    return true;
}

} // namespace wxgChart
