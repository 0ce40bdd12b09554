#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

// Where the beam plot puts its pictures and texts so that they cover neither the curves nor
// each other. Plain geometry in window pixels, apart from any drawing.

// Centres for pictures that want to sit at `wanted` (centre, width), in that order, so that no
// two overlap: a run of pictures that would overlap moves apart as one row centred where its
// members want to be on average, kept within `lo` to `hi` where it fits. Pictures of no width
// stay where they want to be.
std::vector<double> SpreadApart(const std::vector<std::pair<double, double>>& wanted, double lo, double hi);

// The spans (left, right) of a strip that pictures and texts already cover, joined where
// they overlap or touch. A strip of thousands of cavities places a text beside each: a
// text looks for room among the spans of its window, never among every text before it.
class TakenSpans {
public:
    // A span that is not a number, or whose right lies left of its left, covers nothing.
    void Add(double left, double right);
    // The right edge for a text `width` wide within `lo` to `hi` that overlaps no span, as
    // near `preferredRight` as there is room; NaN when there is none.
    double FreeSpot(double width, double lo, double hi, double preferredRight) const;
    // Whether one span covers `left` to `right` whole.
    bool Covers(double left, double right) const;
    // How many separate spans there are.
    std::size_t Count() const { return m_spans.size(); }

private:
    std::map<double, double> m_spans; // left to right, apart from each other
};

// Which of the grounds (left, right), filled unsmoothed in their order over one another,
// still show: a ground covers the pixel columns whose middles lie in it, and one whose
// columns the grounds after it cover, each of them, shows nothing.
std::vector<bool> ShownGrounds(const std::vector<std::pair<double, double>>& grounds);

struct PlotBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    bool Contains(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// A curve as the points it is drawn through; a point that is not a number breaks the line.
using PlotPolyline = std::vector<std::pair<double, double>>;

// Appends a point of a curve in pixels, unless it adds nothing to where the curve is drawn:
// a point in the pixel of the point before (both rounded down), a break after a break. A
// curve of millions of points then holds about as many as the pixels it crosses.
void AppendDrawn(PlotPolyline& line, double x, double y);

// How many stretches of the curves (a lone point counts as one) pass through the box.
long CoveredStretches(const PlotBox& box, const std::vector<PlotPolyline>& curves);

// The widest tip that fits inside the plot area `area`, a little in from its edges.
double TipRoom(const PlotBox& area);

// The top-left corner for a tip of w x h inside the plot area `area`, a little in from its
// edges: at the first of its corners (bottom left, bottom right, top left, top right) where
// the tip covers no stretch of the curves and not the pointer at (px, py); where each corner
// covers some, at the one that covers the fewest. A tip wider (taller) than the area starts at
// its left (top) edge.
std::pair<double, double> TipCorner(
    const PlotBox& area, double w, double h, const std::vector<PlotPolyline>& curves, double px, double py);

// Vertical centres of the captions of the two halves of the plot from `top` to `bottom`,
// split at the zero line `zero` (NaN: the middle): each caption centred in its half, kept
// within the plot where its height fits and clear of the other where both fit. A caption that
// is not shown (its half cannot be drawn) is NaN and leaves the whole plot to the other.
std::pair<double, double> HalfCentres(double top, double bottom, double zero, double upperHeight,
    double lowerHeight, bool upperShown, bool lowerShown);
