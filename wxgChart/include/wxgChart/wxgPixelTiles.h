#pragma once

#include "wxgChart/Export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wxgChart {

// What one paint of many sharp curves knows of its image from one curve to the next: the
// tiles of Size x Size pixels that hold nothing but one colour. A curve of that colour
// leaves such a tile as it is, so its pixel sink sets no row that falls in such tiles only.
// In the plot of a hundred thousand beams of one colour, all but a few in a thousand of the
// pixels the curves set held that colour already.
//
// It holds only while nothing else draws on the image. A chart opens it before each layer
// it paints and closes it after; a layer that drew through pixel sinks alone, or drew
// nothing, says so before it is closed (Kept). Of any other layer the tiles are forgotten:
// it may have drawn anything.
class WXGCHART_API wxgPixelTiles {
public:
    static constexpr int Size = 8;

    void Open();
    void Kept();
    void Close();

    // Used by a pixel sink as it starts: what was known of another image, clip or colour is
    // forgotten. The clip, inclusive, is the part of the image the sink may set.
    void Use(unsigned char* data, int stride, int width, int height, int clipX0, int clipY0, int clipX1,
        int clipY1, std::uint32_t pixel);
    // Whether the tiles tileX0..tileX1 (inclusive) of the tile row hold the colour in use
    // wherever the clip lets a sink set them.
    bool Full(int tileRow, int tileX0, int tileX1) const
    {
        const Tile* row = m_tiles.data() + static_cast<std::ptrdiff_t>(tileRow) * m_tilesX;
        for (int t = tileX0; t <= tileX1; ++t)
            if (row[t].full != m_generation)
                return false;
        return true;
    }
    // The same for the tiles of the rectangle of pixels [x0, x1] x [y0, y1] (inclusive), or
    // of its part within the clip.
    bool Full(double x0, double y0, double x1, double y1) const;
    // The sink has set pixels in `rows` rows of those tiles: each looks at its pixels again
    // once enough have been set in it.
    void Wrote(int tileRow, int tileX0, int tileX1, int rows);

private:
    struct Tile {
        // The generation in which the tile was found to hold the colour in use.
        std::uint32_t full = 0;
        // Rows set in it since it was last looked at.
        std::uint32_t rows = 0;
    };
    // What is known goes: the tiles marked in an earlier generation count as not full.
    void Forget();
    bool Holds(int tileX, int tileRow) const;

    std::vector<Tile> m_tiles;
    int m_tilesX = 0;
    std::uint32_t m_generation = 1;
    bool m_kept = false;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    int m_clipX0 = 0, m_clipY0 = 0, m_clipX1 = -1, m_clipY1 = -1;
    std::uint32_t m_pixel = 0;
};

} // namespace wxgChart
