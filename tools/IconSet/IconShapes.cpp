/*
 * Paints the icons with cairo, as fixed drawings in a space 32 units wide whose y grows downwards.
 * Small helpers lay a path and fill or stroke it, which also uses the path up, so the next shape
 * starts afresh; the painters combine these helpers with a shared palette. Order matters, because
 * later shapes cover earlier ones. Dash pattern and transformation are put back after use, while
 * source colour and line width stay changed, so a shape sets its own. The caller sets the scale
 * and the round line ends.
 */
#include "IconShapes.h"

#include <cmath>
#include <initializer_list>
#include <resonara/Numbers.h>
#include <vector>

namespace iconset {

namespace {

// Red, green and blue from 0 to 1, as cairo takes them; opacity is given separately when painting.
struct Colour {
    double r, g, b;
};

const Colour Ink { 0.18, 0.20, 0.21 };
const Colour Paper { 1.0, 1.0, 1.0 };
const Colour PaperEdge { 0.53, 0.54, 0.52 };
const Colour Glass { 0.45, 0.62, 0.81 };
const Colour GlassEdge { 0.13, 0.29, 0.53 };
const Colour Crystal { 0.68, 0.50, 0.66 };
const Colour CrystalEdge { 0.36, 0.21, 0.40 };
const Colour Silver { 0.73, 0.74, 0.71 };
const Colour SilverEdge { 0.33, 0.34, 0.33 };
const Colour Beam { 0.80, 0.0, 0.0 };
const Colour Green { 0.31, 0.60, 0.02 };
const Colour Red { 0.64, 0.0, 0.0 };
const Colour Blue { 0.20, 0.40, 0.64 };
const Colour Folder { 0.91, 0.73, 0.24 };
const Colour FolderEdge { 0.56, 0.35, 0.01 };
const Colour Gold { 0.99, 0.82, 0.19 };

using Numbers::Pi;

struct Point {
    double x, y;
};

void Source(cairo_t* cr, const Colour& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Fills the current path and then strokes its outline, using the path up. alpha applies to the
// filling only; the edge stays opaque.
void FillAndStroke(cairo_t* cr, const Colour& fill, const Colour& edge, double width, double alpha = 1.0)
{
    Source(cr, fill, alpha);
    // Preserving the path leaves it for the stroke below; a plain fill would clear it.
    cairo_fill_preserve(cr);
    Source(cr, edge);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void StrokeWith(cairo_t* cr, const Colour& c, double width)
{
    Source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Strokes the current path with dashes of the given length and gap; later strokes are solid.
void StrokeDashed(cairo_t* cr, double dash, double gap, const Colour& c, double width)
{
    const double dashes[] = { dash, gap };
    cairo_set_dash(cr, dashes, 2, 0);
    StrokeWith(cr, c, width);
    // The dash pattern belongs to the context, so without this reset the strokes that follow would
    // be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// An open path through the points.
void Polyline(cairo_t* cr, const std::vector<Point>& points)
{
    // Needs at least one point, as front() is read unchecked. The move starts a new subpath, so
    // several polylines can be laid before one stroke.
    cairo_move_to(cr, points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
}

// A closed path through the points.
void Polygon(cairo_t* cr, const std::vector<Point>& points)
{
    Polyline(cr, points);
    cairo_close_path(cr);
}

// An arc from angle a0 to a1 as a path of its own.
void Arc(cairo_t* cr, double cx, double cy, double r, double a0, double a1)
{
    // Without a new subpath, cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    // With y pointing down, growing angles turn clockwise on the picture: 0 is right, Pi / 2 is
    // down and -Pi / 2 is up.
    cairo_arc(cr, cx, cy, r, a0, a1);
}

void Circle(cairo_t* cr, double cx, double cy, double r)
{
    Arc(cr, cx, cy, r, 0, 2 * Pi);
}

void Dot(cairo_t* cr, double cx, double cy, double r, const Colour& c)
{
    Circle(cr, cx, cy, r);
    Source(cr, c);
    cairo_fill(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& c, double width)
{
    Polyline(cr, { { x0, y0 }, { x1, y1 } });
    StrokeWith(cr, c, width);
}

// Lays the path only; the caller fills or strokes it. Each corner is a quarter circle, and cairo
// joins one arc to the next with the straight side between them. r should be at most half the
// shorter side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
    cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
    cairo_close_path(cr);
}

// An arrow head at (x, y) pointing in the direction angle.
void ArrowHead(cairo_t* cr, double x, double y, double angle, double size, const Colour& c)
{
    // The two rear corners lie size away from the tip, 0.5 radians to either side of the axis, so
    // the head is about 0.88 * size long.
    Polygon(cr,
        { { x, y }, { x - size * std::cos(angle - 0.5), y - size * std::sin(angle - 0.5) },
            { x - size * std::cos(angle + 0.5), y - size * std::sin(angle + 0.5) } });
    Source(cr, c);
    cairo_fill(cr);
}

// Draws a shaft and a head whose tip lies exactly at (x1, y1). The head's size follows from the
// line width.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& c, double width)
{
    const double angle = std::atan2(y1 - y0, x1 - x0);
    const double head = 3 * width;
    // The shaft stops inside the head, so its round end does not stick out at the tip. With width
    // 1.5 the head is 4.5, and a tip at x 31 ends the shaft at 27.4, while the head reaches back
    // to about 27.05.
    Line(cr, x0, y0, x1 - 0.8 * head * std::cos(angle), y1 - 0.8 * head * std::sin(angle), c, width);
    ArrowHead(cr, x1, y1, angle, head, c);
}

void BeamLine(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    Line(cr, x0, y0, x1, y1, Beam, 2.0);
}

// A sheet of paper with a folded corner.
void Page(cairo_t* cr, double x, double y, double w, double h)
{
    // A page 20 wide has a fold of 6: with x at 6 the top edge ends at x 20 and the crease runs
    // down from there.
    const double fold = w * 0.3;
    Polygon(cr, { { x, y }, { x + w - fold, y }, { x + w, y + fold }, { x + w, y + h }, { x, y + h } });
    FillAndStroke(cr, Paper, PaperEdge, 1.5);
    Polyline(cr, { { x + w - fold, y }, { x + w - fold, y + fold }, { x + w, y + fold } });
    StrokeWith(cr, PaperEdge, 1.2);
}

// Lines of text on a page.
void TextLines(cairo_t* cr, double x, double y, double w, int count)
{
    // Odd lines are 30 percent shorter, like a ragged margin: for w = 12 the lengths are 12, 8.4,
    // 12.
    for (int i = 0; i < count; ++i)
        Line(cr, x, y + 4 * i, x + w - (i % 2) * w * 0.3, y + 4 * i, PaperEdge, 1.5);
}

void Disc(cairo_t* cr, double cx, double cy, double r, const Colour& fill, const Colour& edge)
{
    Circle(cr, cx, cy, r);
    FillAndStroke(cr, fill, edge, 1.5);
}

// The filling of a medium: a material of the database as crystal, one of a given index
// as glass.
void Medium(cairo_t* cr, bool material)
{
    if (material)
        FillAndStroke(cr, Crystal, CrystalEdge, 1.5, 0.7);
    else
        FillAndStroke(cr, Glass, GlassEdge, 1.5, 0.7);
}

// A biconvex lens standing upright at cx.
void Lens(cairo_t* cr, double cx, double cy, double half, double bulge)
{
    cairo_move_to(cr, cx, cy - half);
    cairo_curve_to(cr, cx + bulge, cy - half * 0.5, cx + bulge, cy + half * 0.5, cx, cy + half);
    cairo_curve_to(cr, cx - bulge, cy + half * 0.5, cx - bulge, cy - half * 0.5, cx, cy - half);
    cairo_close_path(cr);
    Medium(cr, false);
}

// A mirror standing upright at cx whose reflecting face is hollow towards the side
// given by facing (+1 right, -1 left); depth 0 gives a flat mirror.
void Mirror(cairo_t* cr, double cx, double cy, double half, double depth, double facing, bool partial = false)
{
    const double thick = 3.5;
    // Lays the face from top to bottom. It is used twice, as one side of the body and again alone,
    // because filling and stroking the body uses the path up.
    const auto face = [&] {
        cairo_move_to(cr, cx, cy - half);
        cairo_curve_to(
            cr, cx - facing * depth, cy - half * 0.4, cx - facing * depth, cy + half * 0.4, cx, cy + half);
    };
    face();
    cairo_line_to(cr, cx - facing * (thick + depth), cy + half);
    cairo_line_to(cr, cx - facing * (thick + depth), cy - half);
    cairo_close_path(cr);
    FillAndStroke(cr, partial ? Glass : Silver, partial ? GlassEdge : SilverEdge, 1.2, partial ? 0.6 : 1.0);
    // The coated face.
    face();
    StrokeWith(cr, partial ? Blue : Ink, 1.6);
}

// The envelope of a Gaussian beam between x0 and x1 with its waist in the middle.
void Mode(cairo_t* cr, double x0, double x1, double cy, double waist, double edge, double alpha)
{
    const double mid = (x0 + x1) / 2;
    const int steps = 24;
    // The half height at x. t runs from -1 at x0 over 0 in the middle to 1 at x1, so the result is
    // waist in the middle and edge at both ends. With waist 2.5 and edge 7, halfway to an end
    // gives about 4.1. x0 and x1 must differ, or t divides by zero.
    const auto radius = [&](double x) {
        const double t = (x - mid) / (x1 - mid);
        return std::sqrt(waist * waist + (edge * edge - waist * waist) * t * t);
    };
    std::vector<Point> outline;
    for (int i = 0; i <= steps; ++i) {
        const double x = x0 + (x1 - x0) * i / steps;
        outline.push_back({ x, cy - radius(x) });
    }
    // The lower side is walked back from right to left, so the outline goes round once without
    // crossing itself.
    for (int i = steps; i >= 0; --i) {
        const double x = x0 + (x1 - x0) * i / steps;
        outline.push_back({ x, cy + radius(x) });
    }
    Polygon(cr, outline);
    Source(cr, Beam, alpha);
    cairo_fill(cr);
}

// A question mark drawn as strokes, centred at (cx, cy), about 12 units high.
void QuestionMark(cairo_t* cr, double cx, double cy, const Colour& c, double width)
{
    // The arc runs from the left over the top to a little below the right side. The curve
    // continues from its end point to the stem, so hook and stem are one stroke; the dot is a
    // separate fill.
    Arc(cr, cx, cy - 3, 3.5, Pi, 2.2 * Pi);
    cairo_curve_to(cr, cx + 2.5, cy + 0.5, cx, cy, cx, cy + 2.5);
    StrokeWith(cr, c, width);
    Dot(cr, cx, cy + 6, width * 0.7, c);
}

// A pencil from the lower left towards the upper right, tip at (x, y).
void Pencil(cairo_t* cr, double x, double y, double length)
{
    // y grows downwards, so the negative angle points up and to the right. (nx, ny) is at right
    // angles to it and gives the pencil its width.
    const double a = -Pi / 4;
    const double dx = std::cos(a), dy = std::sin(a);
    const double nx = -dy, ny = dx;
    const double w = 2.5;
    // The first 4 units widen from the tip to the full width of 5. From (14, 31) with length 20
    // the blunt end is centred near (28.1, 16.9).
    Polygon(cr,
        { { x, y }, { x + dx * 4 + nx * w, y + dy * 4 + ny * w },
            { x + dx * length + nx * w, y + dy * length + ny * w },
            { x + dx * length - nx * w, y + dy * length - ny * w },
            { x + dx * 4 - nx * w, y + dy * 4 - ny * w } });
    FillAndStroke(cr, Gold, FolderEdge, 1.2);
}

// Small rectangles standing for elements in a list.
void ElementBoxes(cairo_t* cr, double x, double y, double w, int count)
{
    // Boxes are 5 high and repeat every 7, which leaves gaps of 2. Three boxes from y 4 end at y
    // 23.
    for (int i = 0; i < count; ++i) {
        RoundedRect(cr, x, y + 7 * i, w, 5, 1.2);
        FillAndStroke(cr, Glass, GlassEdge, 1.2, 0.8);
    }
}

void Cross(cairo_t* cr, double cx, double cy, double half, const Colour& c, double width)
{
    Line(cr, cx - half, cy - half, cx + half, cy + half, c, width);
    Line(cr, cx - half, cy + half, cx + half, cy - half, c, width);
}

void Plus(cairo_t* cr, double cx, double cy, double half, const Colour& c, double width)
{
    Line(cr, cx - half, cy, cx + half, cy, c, width);
    Line(cr, cx, cy - half, cx, cy + half, c, width);
}

void Magnifier(cairo_t* cr, double cx, double cy, double r)
{
    Circle(cr, cx, cy, r);
    FillAndStroke(cr, Glass, Ink, 2.0, 0.4);
    // The handle starts at 0.7 * r on both axes, which is the circle's edge on the diagonal. For r
    // 6 at (18, 18) it runs from 22.2 to 28.8.
    Line(cr, cx + r * 0.7, cy + r * 0.7, cx + r * 1.8, cy + r * 1.8, Ink, 3.0);
}

// A chart frame with axes.
void Axes(cairo_t* cr)
{
    Polyline(cr, { { 4, 3 }, { 4, 28 }, { 30, 28 } });
    StrokeWith(cr, Ink, 2.0);
}

} // namespace

void About(cairo_t* cr)
{
    Disc(cr, 16, 16, 13, Blue, Ink);
    Line(cr, 16, 14, 16, 24, Paper, 3.5);
    Dot(cr, 16, 9, 2.2, Paper);
}

void Help(cairo_t* cr)
{
    Disc(cr, 16, 16, 13, Blue, Ink);
    QuestionMark(cr, 16, 14, Paper, 3.0);
}

void HelpContext(cairo_t* cr)
{
    Disc(cr, 19, 13, 11, Blue, Ink);
    QuestionMark(cr, 19, 11.5, Paper, 2.6);
    // The pointer that asks about what it points at.
    Polygon(cr, { { 3, 16 }, { 3, 30 }, { 6.5, 26.5 }, { 9, 31 }, { 11, 30 }, { 8.5, 25.5 }, { 13, 25.5 } });
    FillAndStroke(cr, Paper, Ink, 1.4);
}

// Ten corners, 36 degrees apart, alternate between radius 13.5 and 5.5. The first points straight
// up, to (16, 3.5).
void Credits(cairo_t* cr)
{
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 5.5 : 13.5;
        const double a = -Pi / 2 + i * Pi / 5;
        star.push_back({ 16 + r * std::cos(a), 17 + r * std::sin(a) });
    }
    Polygon(cr, star);
    FillAndStroke(cr, Gold, FolderEdge, 1.5);
}

void FileNew(cairo_t* cr)
{
    Page(cr, 6, 2, 20, 28);
    Plus(cr, 22, 24, 5, Green, 3.5);
}

void FileOpen(cairo_t* cr)
{
    // The back of the folder comes first, then the page, then the flap, which hides the page below
    // y 14 and so makes it stand inside.
    Polygon(cr, { { 2, 7 }, { 11, 7 }, { 13, 10 }, { 27, 10 }, { 27, 27 }, { 2, 27 } });
    FillAndStroke(cr, FolderEdge, FolderEdge, 1.5, 0.6);
    Page(cr, 7, 4, 16, 16);
    // The open flap in front.
    Polygon(cr, { { 5, 14 }, { 31, 14 }, { 27, 27 }, { 2, 27 } });
    FillAndStroke(cr, Folder, FolderEdge, 1.5);
}

namespace {

// A floppy disk designed on a 28 unit square: s is 1 at size 28 and about 0.86 at 24. Positions
// and sizes follow s, while line widths stay as given.
void Disk(cairo_t* cr, double x, double y, double size)
{
    const double s = size / 28;
    RoundedRect(cr, x, y, size, size, 2 * s);
    FillAndStroke(cr, Blue, Ink, 1.5);
    cairo_rectangle(cr, x + 5 * s, y + 2 * s, 18 * s, 9 * s);
    FillAndStroke(cr, Silver, SilverEdge, 1.0);
    cairo_rectangle(cr, x + 17 * s, y + 3.5 * s, 3.5 * s, 6 * s);
    Source(cr, Ink);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 4 * s, y + 15 * s, 20 * s, 11 * s);
    FillAndStroke(cr, Paper, PaperEdge, 1.0);
}

} // namespace

void FileSave(cairo_t* cr)
{
    Disk(cr, 2, 2, 28);
}

void FileSaveAs(cairo_t* cr)
{
    Disk(cr, 1, 1, 24);
    Pencil(cr, 14, 31, 20);
}

void FileClose(cairo_t* cr)
{
    Page(cr, 4, 2, 20, 26);
    TextLines(cr, 8, 12, 12, 3);
    // Drawn last, so that the cross lies over the corner of the page.
    Cross(cr, 23, 23, 5.5, Red, 4.0);
}

void SetupPage(cairo_t* cr)
{
    Page(cr, 5, 2, 22, 28);
    // The frame starts at y 9, just below the folded corner, which ends at 8.6.
    cairo_rectangle(cr, 9, 9, 14, 17);
    StrokeDashed(cr, 2.0, 2.0, Blue, 1.2);
}

void PrintPreview(cairo_t* cr)
{
    Page(cr, 3, 2, 20, 26);
    TextLines(cr, 7, 10, 11, 3);
    Magnifier(cr, 18, 18, 6);
}

void AddElements(cairo_t* cr)
{
    ElementBoxes(cr, 2, 4, 14, 3);
    Plus(cr, 23, 21, 7, Green, 5.0);
}

void RemoveElements(cairo_t* cr)
{
    ElementBoxes(cr, 2, 4, 14, 3);
    Line(cr, 16, 22, 30, 22, Red, 5.0);
}

void SelectAll(cairo_t* cr)
{
    ElementBoxes(cr, 8, 7, 16, 3);
    RoundedRect(cr, 3, 3, 26, 26, 2);
    StrokeDashed(cr, 2.5, 2.0, Ink, 1.5);
}

void TurnArrow(cairo_t* cr, bool clockwise)
{
    // The left-turning arrow, mirrored for the clockwise one.
    cairo_save(cr);
    if (clockwise) {
        // Maps x to 32 - x: a point at x 3 lands at 29. The translation brings the mirrored
        // drawing back into view.
        cairo_translate(cr, 32, 0);
        cairo_scale(cr, -1, 1);
    }
    Arc(cr, 17, 19, 9, -Pi * 0.85, Pi * 0.55);
    StrokeWith(cr, Blue, 4.0);
    ArrowHead(cr, 3, 14, Pi * 0.55, 9, Blue);
    // Without the restore, whatever is painted next on this context would be mirrored as well.
    cairo_restore(cr);
}

void Copy(cairo_t* cr)
{
    Page(cr, 3, 2, 17, 21);
    // The second page overlaps the first and is opaque, so it appears to lie on top.
    Page(cr, 12, 9, 17, 21);
}

void Cut(cairo_t* cr)
{
    Line(cr, 9, 3, 20, 21, SilverEdge, 2.5);
    Line(cr, 23, 3, 12, 21, SilverEdge, 2.5);
    for (double cx : { 10.0, 22.0 }) {
        Circle(cr, cx, 25, 4.5);
        StrokeWith(cr, Red, 2.5);
    }
}

void Paste(cairo_t* cr)
{
    RoundedRect(cr, 3, 4, 20, 26, 2);
    FillAndStroke(cr, Folder, FolderEdge, 1.5);
    RoundedRect(cr, 8, 2, 10, 5, 1.5);
    FillAndStroke(cr, Silver, SilverEdge, 1.2);
    Page(cr, 13, 11, 16, 19);
}

void Rename(cairo_t* cr)
{
    RoundedRect(cr, 2, 10, 28, 12, 2);
    FillAndStroke(cr, Paper, PaperEdge, 1.5);
    Line(cr, 6, 16, 16, 16, Ink, 2.0);
    Line(cr, 19, 7, 19, 25, Ink, 1.5);
    Line(cr, 16.5, 7, 21.5, 7, Ink, 1.5);
    Line(cr, 16.5, 25, 21.5, 25, Ink, 1.5);
}

void Group(cairo_t* cr)
{
    // Brackets around a few elements.
    ElementBoxes(cr, 10, 7, 13, 3);
    // Both brackets go into one path as separate subpaths, so one stroke draws them.
    Polyline(cr, { { 7, 3 }, { 4, 3 }, { 4, 29 }, { 7, 29 } });
    Polyline(cr, { { 25, 3 }, { 28, 3 }, { 28, 29 }, { 25, 29 } });
    StrokeWith(cr, Ink, 2.2);
}

void SetupGroup(cairo_t* cr)
{
    Group(cr);
    // A slider over the group: its settings.
    Line(cr, 12, 27, 30, 27, Ink, 1.8);
    RoundedRect(cr, 20, 23, 5, 8, 1.2);
    FillAndStroke(cr, Silver, SilverEdge, 1.2);
}

void FileImport(cairo_t* cr)
{
    Page(cr, 10, 2, 20, 28);
    Arrow(cr, 1, 16, 20, 16, Green, 3.5);
}

void Loop(cairo_t* cr)
{
    // The arc covers 324 degrees and ends at the top; the gap before its start is on the upper
    // right, by the arrow head.
    Arc(cr, 16, 16, 10, -Pi * 0.3, Pi * 1.5);
    StrokeWith(cr, Blue, 3.5);
    ArrowHead(cr, 25.5, 9, Pi * 0.2, 8, Blue);
    Line(cr, 16, 10, 16, 22, Ink, 2.0);
    Line(cr, 10, 16, 22, 16, Ink, 2.0);
}

void Quit(cairo_t* cr)
{
    // Starts 36 degrees right of the top and ends 36 degrees left of it, leaving a gap of 72
    // degrees for the upright line.
    Arc(cr, 16, 17, 11, -Pi * 0.3, Pi * 1.3);
    StrokeWith(cr, Red, 4.0);
    Line(cr, 16, 3, 16, 16, Red, 4.0);
}

void Pane(cairo_t* cr, PaneSide side)
{
    RoundedRect(cr, 2, 4, 28, 24, 2);
    FillAndStroke(cr, Paper, Ink, 1.5);
    // The title line runs between the inner edges of the frame: half the 1.5 stroke at x 2 reaches
    // 2.75, and at x 30 it reaches 29.25.
    Line(cr, 2.75, 8, 29.25, 8, Ink, 1.5);
    // Each case only lays a rectangle below the title line; the fill after the switch paints it.
    switch (side) {
    case PaneSide::Left:
        cairo_rectangle(cr, 3, 9, 9, 18);
        break;
    case PaneSide::TopLeft:
        cairo_rectangle(cr, 3, 9, 13, 8);
        break;
    case PaneSide::TopRight:
        cairo_rectangle(cr, 16, 9, 13, 8);
        break;
    case PaneSide::Bottom:
        cairo_rectangle(cr, 3, 20, 26, 7);
        break;
    }
    Source(cr, Blue, 0.8);
    cairo_fill(cr);
}

void ViewWaist(cairo_t* cr)
{
    Axes(cr);
    cairo_move_to(cr, 6, 6);
    // The control points at y 30 are not reached: the lowest point is at y 24, above the axis at
    // 28.
    cairo_curve_to(cr, 14, 30, 18, 30, 28, 6);
    StrokeWith(cr, Beam, 2.2);
}

void ViewIntensity(cairo_t* cr)
{
    Axes(cr);
    cairo_move_to(cr, 6, 26);
    // The two curves meet at (17, 5) with level control points on both sides, so the peak is
    // smooth rather than pointed.
    cairo_curve_to(cr, 14, 26, 13, 5, 17, 5);
    cairo_curve_to(cr, 21, 5, 20, 26, 28, 26);
    StrokeWith(cr, Beam, 2.2);
}

void ViewSetup(cairo_t* cr)
{
    BeamLine(cr, 2, 16, 14, 16);
    BeamLine(cr, 14, 16, 30, 16);
    Lens(cr, 12, 16, 12, 6);
    Mirror(cr, 28, 16, 11, 2, -1);
}

void ViewLoop(cairo_t* cr)
{
    Axes(cr);
    // Five sample points at x 8 to 28. The height combines a slope with a sine: y is 24 for the
    // first and about 13.8 for the last.
    for (int i = 0; i < 5; ++i) {
        const double x = 8 + 5 * i;
        const double y = 24 - 4 * std::sin(i * 0.9) - 3 * i;
        Dot(cr, x, y, 1.8, Blue);
    }
}

void ElementDefault(cairo_t* cr)
{
    BeamLine(cr, 1, 16, 31, 16);
    RoundedRect(cr, 9, 5, 14, 22, 3);
    FillAndStroke(cr, Silver, SilverEdge, 1.5);
}

void BeamSource(cairo_t* cr)
{
    RoundedRect(cr, 1, 9, 17, 14, 2);
    FillAndStroke(cr, Ink, Ink, 1.0);
    cairo_rectangle(cr, 18, 13, 3, 6);
    FillAndStroke(cr, Silver, SilverEdge, 1.0);
    Arrow(cr, 21, 16, 31, 16, Beam, 2.5);
    // The warning stripe of a laser head.
    Line(cr, 4, 16, 14, 16, Gold, 2.0);
}

void FileElement(cairo_t* cr)
{
    Page(cr, 5, 1, 22, 30);
    BeamLine(cr, 5.8, 18, 26.2, 18);
    Lens(cr, 16, 18, 8, 4);
}

void Cavity(cairo_t* cr)
{
    // The mode ends at the rims of the two mirrors, x 5 and 27, and its half height of 7 stays
    // within their 11.
    Mode(cr, 5, 27, 16, 2.5, 7, 0.35);
    BeamLine(cr, 5, 16, 27, 16);
    Mirror(cr, 5, 16, 11, 2.5, 1);
    Mirror(cr, 27, 16, 11, 2.5, -1);
}

void CavityBeam(cairo_t* cr)
{
    Mode(cr, 2, 30, 16, 3, 11, 0.75);
    BeamLine(cr, 1, 16, 31, 16);
}

void OutputCoupler(cairo_t* cr)
{
    BeamLine(cr, 1, 16, 14.5, 16);
    Mirror(cr, 14.5, 16, 12, 2, -1, true);
    // The beam that gets through is thinner than the one inside, 1.5 against 2.0, and is painted
    // over the glass.
    Arrow(cr, 16.5, 16, 31, 16, Beam, 1.5);
}

void Space(cairo_t* cr)
{
    BeamLine(cr, 1, 12, 31, 12);
    Line(cr, 3, 17, 3, 27, Ink, 1.5);
    Line(cr, 29, 17, 29, 27, Ink, 1.5);
    // Two arrows start in the middle and point outwards, with their tips half a unit short of the
    // end marks.
    Arrow(cr, 16, 22, 3.5, 22, Ink, 1.5);
    Arrow(cr, 16, 22, 28.5, 22, Ink, 1.5);
}

void Material(cairo_t* cr)
{
    BeamLine(cr, 1, 16, 31, 16);
    cairo_rectangle(cr, 7, 5, 18, 22);
    Medium(cr, true);
    // The beam is repeated over the crystal, whose filling has paled the first one between x 7 and
    // 25.
    BeamLine(cr, 7, 16, 25, 16);
}

void ThinLens(cairo_t* cr)
{
    // Parallel rays brought to a focus.
    for (double y : { 9.0, 23.0 }) {
        BeamLine(cr, 1, y, 16, y);
        // The outer rays end just short of the axis, each on its own side: y 9 goes to 15.65 and y
        // 23 to 16.35.
        BeamLine(cr, 16, y, 30, 16 + (16 - y) * -0.05);
    }
    BeamLine(cr, 1, 16, 30, 16);
    Lens(cr, 16, 16, 14, 6);
}

void CurvedMirror(cairo_t* cr)
{
    // The beams coming in and going out mirror each other about y 16, where the mirror's hollow
    // face is centred.
    BeamLine(cr, 1, 10, 14, 15);
    BeamLine(cr, 14, 17, 1, 22);
    Mirror(cr, 13.75, 16, 14, 3, -1);
}

void Interface(cairo_t* cr, bool material)
{
    // The boundary between two media, the far one filled.
    cairo_move_to(cr, 10, 2);
    cairo_curve_to(cr, 18, 10, 18, 22, 10, 30);
    cairo_line_to(cr, 31, 30);
    cairo_line_to(cr, 31, 2);
    cairo_close_path(cr);
    Medium(cr, material);
    // The two rays change direction at x 15, close to the curved boundary, whose middle reaches x
    // 16. They are drawn after the medium and so keep their full colour.
    BeamLine(cr, 1, 10, 15, 12);
    BeamLine(cr, 15, 12, 31, 15);
    BeamLine(cr, 1, 22, 15, 20);
    BeamLine(cr, 15, 20, 31, 17);
}

void Plate(cairo_t* cr, bool material)
{
    BeamLine(cr, 1, 12, 11, 12);
    Polygon(cr, { { 9, 28 }, { 15, 3 }, { 23, 4 }, { 17, 29 } });
    Medium(cr, material);
    // The beam leaves parallel to where it came in, shifted.
    BeamLine(cr, 12, 12, 20, 18);
    BeamLine(cr, 20, 18, 31, 18);
}

void BeamBlock(cairo_t* cr)
{
    BeamLine(cr, 1, 16, 16, 16);
    cairo_rectangle(cr, 16, 4, 9, 24);
    FillAndStroke(cr, Ink, Ink, 1.0);
    // The hatching runs from x 16.5 to 24.5, inside the block's sides at 16 and 25.
    Line(cr, 16.5, 8, 24.5, 14, SilverEdge, 1.2);
    Line(cr, 16.5, 14, 24.5, 20, SilverEdge, 1.2);
    Line(cr, 16.5, 20, 24.5, 26, SilverEdge, 1.2);
}

void Logo(cairo_t* cr)
{
    // Design space 32 x 16: two mirrors with the mode between them and the output beam.
    Mode(cr, 7, 25, 8, 1.4, 4.5, 0.4);
    Line(cr, 7, 8, 31, 8, Beam, 1.2);
    Mirror(cr, 7, 8, 6.5, 1.6, 1);
    // The right mirror is partial, so the beam drawn before it shines through the glass on its way
    // to x 31.
    Mirror(cr, 25, 8, 6.5, 1.6, -1, true);
}

void ProgramIcon(cairo_t* cr)
{
    // A dark tile that stays visible on light and dark desktops, with the logo's
    // resonator centred on it.
    RoundedRect(cr, 1, 1, 30, 30, 6);
    FillAndStroke(cr, Ink, Ink, 1);
    cairo_save(cr);
    // The logo is 16 units high on a 32 unit tile, so moving it down by (32 - 16) / 2 = 8 centres
    // it and puts its axis at y 16.
    cairo_translate(cr, 0, 8);
    Logo(cr);
    cairo_restore(cr);
}

} // namespace iconset
