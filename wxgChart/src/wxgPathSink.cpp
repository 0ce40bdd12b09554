/*
 * Passes path calls straight to a cairo context, in user coordinates; Stroke and Fill also clear
 * the path, so each shape starts afresh.
 */
#include "wxgChart/wxgPathSink.h"

#include <cmath>
#include <resonara/Numbers.h>

namespace wxgChart {

wxgPathSink::~wxgPathSink() = default;

void wxgCairoPathSink::MoveTo(double x, double y)
{
    cairo_move_to(m_cr, x, y);
}

void wxgCairoPathSink::LineTo(double x, double y)
{
    cairo_line_to(m_cr, x, y);
}

void wxgCairoPathSink::Circle(double x, double y, double radius)
{
    // Without a new sub-path, cairo would join the current point to the start of the arc with a
    // line.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, x, y, radius, 0, 2 * Numbers::Pi);
}

void wxgCairoPathSink::Rectangle(double x, double y, double width, double height)
{
    cairo_rectangle(m_cr, x, y, width, height);
}

void wxgCairoPathSink::ClosePath()
{
    cairo_close_path(m_cr);
}

void wxgCairoPathSink::Stroke()
{
    cairo_stroke(m_cr);
}

void wxgCairoPathSink::Fill()
{
    cairo_fill(m_cr);
}

} // namespace wxgChart
