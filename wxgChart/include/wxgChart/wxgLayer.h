#pragma once

#include "wxgChart/Export.h"

#include <cairo.h>
#include <wx/string.h>

namespace wxgChart {

class wxgChartImage;

// A chart is an ordered list of layers. The chart places each layer by its alignment flags,
// lets it measure itself in Prepare and then draw itself in Paint.
class WXGCHART_API wxgLayer {
public:
    // Alignment flags: within each direction the first flag set, in the order of this list, wins.
    static constexpr int StackLeft = 0x1;
    static constexpr int StackRight = 0x2;
    static constexpr int AtLeftBorder = 0x40;
    static constexpr int AtRightBorder = 0x80;
    static constexpr int CentreHorizontal = 0x20;
    static constexpr int ExpandHorizontal = 0x10;
    static constexpr int StackTop = 0x4;
    static constexpr int StackBottom = 0x8;
    static constexpr int AtCurrentTop = 0x400;
    static constexpr int AtCurrentBottom = 0x800;
    static constexpr int CentreVertical = 0x200;
    static constexpr int ExpandVertical = 0x100;

    // Not set, automatic; also what an axis answers for a coordinate it cannot compute.
    static const double NaN;

    wxgLayer();
    virtual ~wxgLayer();

    wxString GetFont() const { return m_font; }
    wxString& Font() { return m_font; }
    wxgLayer& SetFont(const wxString& font);

    int GetAlignment() const { return m_alignment; }
    int& Alignment(int alignment);
    wxgLayer& SetAlignment(int alignment);
    void SetAlignmentFlag(int flags) { m_alignment |= flags; }
    void ClearAlignmentFlag(int flags) { m_alignment &= ~flags; }

    void GetRect(double& x, double& y, double& width, double& height) const;
    void SetRect(double x, double y, double width, double height);

    // Selects `spec` on the context, or this layer's own font when `spec` is empty.
    void ApplyFont(cairo_t* cr, const wxString& spec = wxString()) const;

    // Measures the layer before the chart lays it out; the base does nothing.
    virtual void Prepare(cairo_t* cr, wxgChartImage* image);
    virtual void Paint(cairo_t* cr, wxgChartImage* image) = 0;

protected:
    int m_alignment;
    double m_x;
    double m_y;
    double m_width;
    double m_height;
    wxString m_font;
};

} // namespace wxgChart
