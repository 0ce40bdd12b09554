// What a drag on an axis and a zoom rectangle make the axes show, without a window.
#include "wxgChart/wxgAxisDrag.h"

#include "wxgChart/wxgAxisLayer.h"

#include <gtest/gtest.h>

using namespace wxgChart;

TEST(AxisDrag, StretchMovesTheNearerEndAndShiftMovesBoth)
{
    // An axis over the pixels 100..300; the pointer moves from `last` to `now`.
    const struct {
        const char* what;
        wxgDragKind kind;
        double last, now;
        double from, to;
    } cases[] = {
        { "stretch in the lower half drags the start", wxgDragKind::Stretch, 150, 160, 90, 300 },
        { "the other way", wxgDragKind::Stretch, 120, 100, 120, 300 },
        { "stretch in the upper half drags the end", wxgDragKind::Stretch, 250, 240, 100, 310 },
        { "the middle counts as the upper half", wxgDragKind::Stretch, 200, 230, 100, 270 },
        { "just below the middle", wxgDragKind::Stretch, 199, 229, 70, 300 },
        { "shift moves both ends", wxgDragKind::Shift, 150, 130, 120, 320 },
        { "shift the other way, grabbed high", wxgDragKind::Shift, 290, 300, 90, 290 },
        { "no motion, no change", wxgDragKind::Stretch, 150, 150, 100, 300 },
    };
    for (const auto& c : cases) {
        const wxgSpan span = DraggedSpan(100, 200, c.last, c.now, c.kind);
        EXPECT_EQ(span.from, c.from) << c.what;
        EXPECT_EQ(span.to, c.to) << c.what;
    }
}

TEST(AxisDrag, ZoomTakesTheRectangleSideInAscendingOrder)
{
    const struct {
        double a, b, from, to;
    } cases[] = { { 10, 30, 10, 30 }, { 30, 10, 10, 30 }, { -5, -5, -5, -5 } };
    for (const auto& c : cases) {
        const wxgSpan span = ZoomSpan(c.a, c.b);
        EXPECT_EQ(span.from, c.from) << c.a << " " << c.b;
        EXPECT_EQ(span.to, c.to) << c.a << " " << c.b;
    }
}

TEST(AxisDrag, TheAxisShowsTheValuesUnderTheSpan)
{
    // 0..10 over the pixels 50..250: 20 pixels per unit.
    wxgXAxisLayer x;
    x.ComputeRange(0, 10);
    x.SetRect(50, 0, 200, 30);
    // Stretching the start from pixel 100 to 120 pulls the value 2.5 under the pointer.
    ShowSpan(x, DraggedSpan(50, 200, 100, 120, wxgDragKind::Stretch));
    double min = 0, max = 0;
    x.GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, -1);
    EXPECT_DOUBLE_EQ(max, 10);

    // Pixels grow downwards on a y axis: 0..10 over 10..210, so the top of a zoom
    // rectangle is its largest value and comes first.
    wxgYAxisLayer y;
    y.ComputeRange(0, 10);
    y.SetRect(0, 10, 40, 200);
    ShowSpan(y, ZoomSpan(150, 30));
    y.GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, 9);
    EXPECT_DOUBLE_EQ(max, 3);
}
