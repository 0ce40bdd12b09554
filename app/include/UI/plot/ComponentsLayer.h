#pragma once

#include "ResonaraModel/ABCDElementManager.h"
#include "UI/plot/PlotPlacement.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <utility>
#include <vector>
#include <wx/colour.h>
#include <wxgChart/wxgLabel.h>
#include <wxgChart/wxgLayer.h>
#include <wxgChart/wxgLineStyle.h>
#include <wxgChart/wxgPathSink.h>

namespace ABCD {
class Element;
}

// What the components strip draws besides paths: line styles, element images and texts.
class StripSink : public wxgChart::wxgPathSink {
public:
    virtual void SetStyle(const wxgChart::wxgLineStyle& style) = 0;
    // The image with its top-left corner at (left, top).
    virtual void Image(const ABCD::CairoElemImage& image, double left, double top) = 0;
    // Height and width of the label's box in its font.
    virtual double TextHeight(const wxgChart::wxgLabel& label) = 0;
    virtual double TextWidth(const wxgChart::wxgLabel& label) = 0;
    virtual void Text(const wxgChart::wxgLabel& label, const wxColour& colour, double x, double y) = 0;
};

// Where the strip lies on the chart: the plot area, the strip's own top and the pixel
// column of a position along the x axis (millimetres).
struct StripFrame {
    double plotX = 0;
    double plotY = 0;
    double plotWidth = 0;
    double plotHeight = 0;
    double stripY = 0;
    std::function<double(double mm)> toColumn;
    // The columns the chart's surface has room in: images stay whole within them.
    double surfaceLeft = -std::numeric_limits<double>::infinity();
    double surfaceRight = std::numeric_limits<double>::infinity();
};

// The beam plot's strip of the set-up along the top of the chart: every element's image
// at its position with dotted lines through the plot area (two for an element with a
// length), a dashed bracket over every visible group, and for every cavity its stability
// per cavity beam and plane, green when all values are at most 1, else red with a large
// "instable". An element the beam meets again at the same place (a folded cavity's mirrors
// and arms on the way back) shows one image there. Images that would overlap move apart, and the stability
// texts go beside the images, so that nothing in the strip hides anything else where there is room; where
// there is none, a pixel column gets at most one position line and one image, whatever the number of elements
// that fall into it, and the stability texts stand over the images on a white ground. What lies outside the x
// axis' range is left out; an element with a length that reaches into it has its image over the part that is
// shown.
class ComponentsLayer : public wxgChart::wxgLayer {
public:
    // One entry: an element from z to end (metres) with its type's image; the last entry
    // of a filled list is the end marker, without element, at the beam's final z.
    struct Component {
        ABCD::Element* element = nullptr;
        double z = 0;
        // Where the element was done with the beam; NaN: where the next entry starts.
        double end = std::numeric_limits<double>::quiet_NaN();
        // How many entries after it the beam met while it acted (see ABCD::FileEvaluator).
        std::size_t inner = 0;
        ABCD::CairoElemImage img;
    };

    ComponentsLayer();

    void Add(ABCD::Element* element, double z, double end = std::numeric_limits<double>::quiet_NaN(),
        std::size_t inner = 0);
    void Clear();
    const std::vector<Component>& GetComponents() const { return m_comps; }

    // The strip's drawing, handed to a sink in paint order.
    void Trace(StripSink& sink, const StripFrame& frame) const;
    void Paint(cairo_t* cr, wxgChart::wxgChartImage* image) override;

    // The style of the position lines.
    wxgChart::wxgLineStyle m_lineStyle;

private:
    // Where the element of entry `index` ends, in metres.
    double EndOf(size_t index) const;
    // The pixel span of the bracket of the visible group at entry `index`; false when
    // no member reaches it. Its members are its descendants and whatever the beam met
    // while it acted: the elements of a set-up one of them embeds belong to it as well.
    bool BracketSpan(size_t index, const StripFrame& frame, double& left, double& right) const;
    // The horizontal centre of every entry's image (NaN for entries without one), moved
    // apart where images would overlap.
    std::vector<double> ImageCentres(const StripFrame& frame) const;
    // A text drawn over the images on a ground of its own, from `left` to `right`.
    struct GroundedText {
        double left = 0;
        double right = 0;
        std::function<void()> draw;
    };
    // `taken` holds the spans already covered in the strip, each widened by the room a
    // text keeps beside it; the texts add theirs. Texts that find no room beside the
    // images are left in `late`, to be drawn over them.
    void TraceBracket(StripSink& sink, const StripFrame& frame, ABCD::Element* group, double left,
        double right, TakenSpans& taken, std::vector<GroundedText>& late) const;
    // Draws the texts over the images in their order, leaving out those whose grounds the
    // later ones cover whole: the strip is drawn unsmoothed (see ShownGrounds).
    static void TraceGroundedTexts(const std::vector<GroundedText>& texts);

    std::vector<Component> m_comps;
};
