#pragma once

#include "wxgChart/Export.h"

#include <cairo.h>

namespace wxgChart {

// Receives drawing geometry. Shapes are computed once and handed to a sink: cairo on screen
// and in files, a recorder in tests.
class WXGCHART_API wxgPathSink {
public:
    virtual ~wxgPathSink();
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    // A full circle as a new sub-path.
    virtual void Circle(double x, double y, double radius) = 0;
    virtual void Rectangle(double x, double y, double width, double height) = 0;
    virtual void ClosePath() = 0;
    // Stroke and Fill consume the current path.
    virtual void Stroke() = 0;
    virtual void Fill() = 0;
};

class WXGCHART_API wxgCairoPathSink : public wxgPathSink {
public:
    explicit wxgCairoPathSink(cairo_t* cr)
        : m_cr(cr)
    {
    }
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Circle(double x, double y, double radius) override;
    void Rectangle(double x, double y, double width, double height) override;
    void ClosePath() override;
    void Stroke() override;
    void Fill() override;

private:
    cairo_t* m_cr;
};

} // namespace wxgChart
