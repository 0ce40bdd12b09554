#include "wxgChart/wxgLabel.h"

#include "ChartTestSupport.h"
#include "wxgChart/wxgLayer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace wxgChart;

namespace {

struct Selected {
    std::string family;
    cairo_font_slant_t slant;
    cairo_font_weight_t weight;
    double size;
};

Selected FontOn(cairo_t* cr)
{
    cairo_font_face_t* face = cairo_get_font_face(cr);
    cairo_matrix_t m;
    cairo_get_font_matrix(cr, &m);
    return { cairo_toy_font_face_get_family(face), cairo_toy_font_face_get_slant(face),
        cairo_toy_font_face_get_weight(face), m.xx };
}

} // namespace

TEST(FontSpec, SelectsFaceStyleAndSize)
{
    struct Case {
        const char* spec;
        const char* family;
        cairo_font_slant_t slant;
        cairo_font_weight_t weight;
        double size;
    } cases[] = {
        { "Times", "Times", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL, 10 },
        { ",12", "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL, 12 },
        { "Arial,BOLD,Oblique,9,14", "Arial", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_BOLD, 14 },
        { ",italic", "Arial", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL, 10 },
        { "Sans, bold", "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL,
            10 }, // " bold" is no keyword
        { "Sans,italic,oblique", "Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_NORMAL, 10 },
        { "Sans,big,-3,nan,inf,0", "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL, 10 },
        { "Sans,5511250", "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL, 1000 },
    };
    for (const Case& c : cases) {
        charttest::Canvas canvas;
        wxgLabel::apply(canvas.cr(), c.spec);
        const Selected s = FontOn(canvas.cr());
        EXPECT_EQ(s.family, c.family) << c.spec;
        EXPECT_EQ(s.slant, c.slant) << c.spec;
        EXPECT_EQ(s.weight, c.weight) << c.spec;
        EXPECT_EQ(s.size, c.size) << c.spec;
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS) << c.spec;
    }
}

TEST(FontSpec, EmptySpecificationChangesNothing)
{
    charttest::Canvas canvas;
    wxgLabel::apply(canvas.cr(), "Serif,bold,20");
    wxgLabel::apply(canvas.cr(), "");
    EXPECT_EQ(FontOn(canvas.cr()).family, "Serif");
    EXPECT_EQ(FontOn(canvas.cr()).size, 20);
}

TEST(Layer, DefaultsAndOwnFont)
{
    charttest::BoxLayer layer(0, 0, 0);
    charttest::BoxLayer fresh(0, 0, 0);
    EXPECT_EQ(fresh.GetFont(), "Sans,12");
    EXPECT_EQ(fresh.GetAlignment(), 0);
    charttest::Canvas canvas;
    layer.ApplyFont(canvas.cr(), "");
    EXPECT_EQ(FontOn(canvas.cr()).family, "Sans");
    EXPECT_EQ(FontOn(canvas.cr()).size, 12);
    layer.ApplyFont(canvas.cr(), "Serif,7");
    EXPECT_EQ(FontOn(canvas.cr()).family, "Serif");

    layer.SetAlignment(wxgLayer::StackLeft);
    layer.SetAlignmentFlag(wxgLayer::ExpandVertical);
    EXPECT_EQ(layer.GetAlignment(), 0x101);
    layer.ClearAlignmentFlag(wxgLayer::StackLeft);
    EXPECT_EQ(layer.GetAlignment(), 0x100);
    EXPECT_TRUE(std::isnan(wxgLayer::NaN));
}

TEST(LabelAngle, WrapsIntoHalfOpenCircleAndRounds)
{
    struct Case {
        double angle;
        double wrapped;
    } cases[] = {
        { 450, 90 },
        { -180, 180 },
        { 180, 180 },
        { 30.04, 30.0 },
        { -90, -90 },
        { 720, 0 },
        { -541, 179 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WrapAngle(c.angle), c.wrapped, 1e-9) << c.angle;
    const double huge = WrapAngle(1e300);
    EXPECT_GT(huge, -180);
    EXPECT_LE(huge, 180);
    EXPECT_EQ(WrapAngle(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(WrapAngle(std::nan("")), 0);
}

TEST(LabelExtents, TurnedBoxSwapsAtRightAngles)
{
    charttest::Canvas canvas;
    wxgLabel flat("Resonator", "Sans,12", 0, 0);
    wxgLabel upright("Resonator", "Sans,12", 450, 0);
    wxgLabel slanted("Resonator", "Sans,12", 30, 0);
    double fw = 0, fh = 0, uw = 0, uh = 0, sw = 0, sh = 0;
    wxgTextExtents e;
    flat.extents(canvas.cr(), fw, fh, &e);
    upright.extents(canvas.cr(), uw, uh);
    slanted.extents(canvas.cr(), sw, sh);
    EXPECT_GT(fw, fh);
    EXPECT_EQ(uw, fh);
    EXPECT_EQ(uh, fw);
    EXPECT_EQ(e.width, fw);
    EXPECT_GT(e.x_advance, 0);
    const double a = 30 * M_PI / 180;
    EXPECT_NEAR(sw, fw * std::cos(a) + fh * std::sin(a), 1e-9);
    EXPECT_NEAR(sh, fw * std::sin(a) + fh * std::cos(a), 1e-9);

    wxgLabel padded = flat;
    padded.m_extraWidth = 3;
    padded.m_extraHeight = 4;
    double pw = 0, ph = 0;
    padded.extents(canvas.cr(), pw, ph);
    EXPECT_EQ(pw, fw + 3);
    EXPECT_EQ(ph, fh + 4);
}

TEST(LabelExtents, BlankOrEmptyTextMeasuresNothingAndDrawsNothing)
{
    charttest::Canvas canvas;
    wxgLabel blanks("    ", "Sans,12", 0, 0);
    blanks.m_extraWidth = blanks.m_extraHeight = 10;
    double w = -1, h = -1;
    blanks.extents(canvas.cr(), w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    blanks.plot(canvas.cr(), 50, 50, 0, 0);
    wxgLabel empty("", 0, 0);
    wxgTextExtents e;
    e.width = 7;
    empty.extents(canvas.cr(), w, h, &e);
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(canvas.Inked(), 0);
}

TEST(LabelPlacement, AnchorFlagsPutTheBoxEdgeOnThePoint)
{
    double cx = 0, cy = 0;
    AnchoredCentre(wxgLayer::AtLeftBorder, 10, 50, 40, 20, cx, cy);
    EXPECT_EQ(cx, 30);
    EXPECT_EQ(cy, 50);
    AnchoredCentre(wxgLayer::AtRightBorder | wxgLayer::AtCurrentTop, 10, 50, 40, 20, cx, cy);
    EXPECT_EQ(cx, -10);
    EXPECT_EQ(cy, 60);
    AnchoredCentre(wxgLayer::AtCurrentBottom | wxgLayer::CentreHorizontal, 10, 50, 40, 20, cx, cy);
    EXPECT_EQ(cx, 10);
    EXPECT_EQ(cy, 40);
}

TEST(LabelPlacement, DrawnTextLiesRightOfALeftAnchor)
{
    charttest::Canvas canvas(200, 100);
    wxgLabel label("HHHH", "Sans,14", 0, wxgLayer::AtLeftBorder);
    label.plot(canvas.cr(), 100, 50, 0, 0);
    int leftInk = 0, rightInk = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.Pixel(x, y) != 0xFFFFFF)
                (x < 100 ? leftInk : rightInk)++;
    EXPECT_GT(rightInk, 20);
    EXPECT_EQ(leftInk, 0);
}

// plot puts the baseline half the ink height below the box centre, so the ink of a text
// that reaches below its baseline lies partly outside its box, on the side its angle turns
// the descenders to. Worked by hand for a text of ink x from 0.5 to 20.5, 8 above and 3
// below the baseline, advance 21: relative to the centre the ink spans x from -10 to 10 and
// y from 5.5 - 8 = -2.5 to 8.5.
TEST(LabelExtents, InkPastTheBoxIsWhatReachesBelowTheBaseline)
{
    wxgTextExtents e;
    e.x_bearing = 0.5;
    e.y_bearing = -8;
    e.width = 20;
    e.height = 11;
    e.x_advance = 21;
    struct Case {
        double degrees, boxWidth, boxHeight;
        double left, top, right, bottom;
    } cases[] = {
        // A box 3 larger than the ink: half of it is 7 high, so 1.5 reach below it.
        { 0, 23, 14, 0, 0, 0, 1.5 },
        { 0, 20, 11, 0, 0, 0, 3 },
        // Turned upside down the descenders point up.
        { 180, 23, 14, 0, 1.5, 0, 0 },
        // Turned by -90 degrees (a left axis' caption) x becomes y and y becomes -x: the
        // descenders point right.
        { -90, 14, 23, 0, 0, 1.5, 0 },
        { 90, 14, 23, 1.5, 0, 0, 0 },
        // A wide box leaves room on every side.
        { 0, 40, 30, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const wxgOverhang o = InkOverhang(e, c.degrees, c.boxWidth, c.boxHeight);
        EXPECT_NEAR(o.left, c.left, 1e-9) << c.degrees << " " << c.boxWidth;
        EXPECT_NEAR(o.top, c.top, 1e-9) << c.degrees << " " << c.boxWidth;
        EXPECT_NEAR(o.right, c.right, 1e-9) << c.degrees << " " << c.boxWidth;
        EXPECT_NEAR(o.bottom, c.bottom, 1e-9) << c.degrees << " " << c.boxWidth;
    }

    // A real text with descenders, drawn by plot: its lowest ink lies as far below the
    // bottom of its ink box, which is half the extra height above the box's, as its
    // overhang says.
    charttest::Canvas canvas(200, 100);
    wxgLabel label("pig", "Sans,20", 0, wxgLayer::AtCurrentTop);
    label.m_extraHeight = 3;
    label.plot(canvas.cr(), 100, 20, 0, 0);
    double w = 0, h = 0;
    label.extents(canvas.cr(), w, h);
    const wxgOverhang o = label.overhang(canvas.cr());
    EXPECT_GT(o.bottom, 1);
    int lowest = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.Pixel(x, y) != 0xFFFFFF)
                lowest = y;
    EXPECT_NEAR(lowest + 1, 20 + h - 1.5 + o.bottom, 1.0);
}

TEST(LabelText, NonAsciiIsDrawnAsItself)
{
    charttest::Canvas micro, question;
    wxgLabel(wxString::FromUTF8("µm²"), "Sans,20", 0, 0).plot(micro.cr(), 100, 50, 0, 0);
    wxgLabel("?m?", "Sans,20", 0, 0).plot(question.cr(), 100, 50, 0, 0);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            differing += micro.Pixel(x, y) != question.Pixel(x, y);
    EXPECT_GT(differing, 20);
}

TEST(LabelText, BrokenTextKeepsTheContextUsable)
{
    charttest::Canvas canvas;
    wxString broken("x");
    broken += wxUniChar(0xDC00);
    wxgLabel label(broken, "Sans,12", 0, 0);
    double w = 0, h = 0;
    label.extents(canvas.cr(), w, h);
    label.plot(canvas.cr(), 50, 50, 0, 0);
    wxgLabel odd("angle", "Sans,12", std::nan(""), 0);
    odd.plot(canvas.cr(), 50, 50, 0, 0);
    odd.plot(canvas.cr(), std::nan(""), 50, 0, 0);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(w, 0);
}

TEST(LabelText, HugeFontSizeKeepsTheContextUsable)
{
    charttest::Canvas canvas;
    wxgLabel label("02,5511250", "02,5511250", 973, 0x240);
    double w = 0, h = 0;
    label.extents(canvas.cr(), w, h);
    label.plot(canvas.cr(), 10, 10, w, h);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
}

// Cairo's font code fails for some glyphs at some large sizes and angles (found by
// trying sizes and angles), and a failure used to end all drawing on the context and its
// surface. The label is left out or drawn; what comes after it still draws.
TEST(LabelText, ALabelCairoCannotRenderSpoilsNothingAfterIt)
{
    struct Case {
        const char* text;
        const char* font;
        double angle;
    };
    const Case cases[] = {
        { "W", "Arial,1000", -73.6 },
        { "\xC3\x84", "Arial,1000", 67.8 },
        { "W", "Arial,bold,italic,973", 65.7 },
        { "W", "Serif,973", -105.8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.font + " " + std::to_string(c.angle));
        charttest::Canvas canvas(64, 32);
        wxgLabel label(wxString::FromUTF8(c.text), c.font, c.angle, 0);
        double w = 0, h = 0;
        label.extents(canvas.cr(), w, h);
        label.plot(canvas.cr(), 32, 16, w, h);
        cairo_set_source_rgb(canvas.cr(), 1, 0, 0);
        cairo_rectangle(canvas.cr(), 0, 0, 4, 4);
        cairo_fill(canvas.cr());
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        cairo_surface_flush(cairo_get_target(canvas.cr()));
        EXPECT_EQ(canvas.Pixel(1, 1), 0xFF0000u);
    }
}
