#include "UI/plot/ComponentsLayer.h"

#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraModel/ABCDGroup.h"
#include "UI/plot/PlotPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgChartImage.h>
#include <wxgChart/wxgText.h>

namespace {

// The strip's height, and how far a bracket reaches beyond or stays inside its members.
constexpr double StripHeight = 32;
constexpr double BracketReach = 16;
// Room kept between a text and the images, texts and bracket ends beside it.
constexpr double TextGap = 3;

class CairoStripSink : public StripSink {
public:
    explicit CairoStripSink(cairo_t* cr)
        : m_cr(cr)
        , m_paths(cr)
    {
    }
    void MoveTo(double x, double y) override { m_paths.MoveTo(x, y); }
    void LineTo(double x, double y) override { m_paths.LineTo(x, y); }
    void Circle(double x, double y, double radius) override { m_paths.Circle(x, y, radius); }
    void Rectangle(double x, double y, double width, double height) override
    {
        m_paths.Rectangle(x, y, width, height);
    }
    void ClosePath() override { m_paths.ClosePath(); }
    void Stroke() override { m_paths.Stroke(); }
    void Fill() override { m_paths.Fill(); }
    void SetStyle(const wxgChart::wxgLineStyle& style) override { style.apply(m_cr); }
    void Image(const ABCD::CairoElemImage& image, double left, double top) override
    {
        cairo_save(m_cr);
        cairo_translate(m_cr, left, top);
        cairo_set_source_surface(m_cr, image.surface, 0, 0);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
    }
    double TextHeight(const wxgChart::wxgLabel& label) override
    {
        double w = 0, h = 0;
        label.extents(m_cr, w, h);
        return h;
    }
    double TextWidth(const wxgChart::wxgLabel& label) override
    {
        double w = 0, h = 0;
        label.extents(m_cr, w, h);
        return w;
    }
    void Text(const wxgChart::wxgLabel& label, const wxColour& colour, double x, double y) override
    {
        wxgChart::SetSourceColour(m_cr, colour);
        label.plot(m_cr, x, y);
    }

private:
    cairo_t* m_cr;
    wxgChart::wxgCairoPathSink m_paths;
};

// Which pixel columns already hold a mark. Thousands of elements share the plot's few
// hundred columns: a second line or image in a column shows nothing new and only costs.
class ColumnMarks {
public:
    // True the first time a mark is asked for in the column of x.
    bool Take(double x)
    {
        // Far outside any surface (or no number at all): drawn as it comes, never shared.
        if (!(std::fabs(x) < 1e15))
            return true;
        return m_taken.insert(static_cast<long long>(std::floor(x))).second;
    }

private:
    std::unordered_set<long long> m_taken;
};

bool IsVisibleGroup(ABCD::Element* element)
{
    auto* group = dynamic_cast<ABCD::Group*>(element);
    return group && !group->IsHidden();
}

wxString StabilityText(const char* plane, const std::vector<double>& values)
{
    wxString text = plane;
    for (double v : values)
        text += " " + wxgChart::FormatNumber("%.2f", v);
    return text;
}

} // namespace

ComponentsLayer::ComponentsLayer()
    : m_lineStyle(wxgChart::wxgLineStyle::Dotted, 2, 5)
{
    m_lineStyle.SetColor(wxColour(200, 200, 200));
    m_alignment = StackTop | ExpandHorizontal;
    m_height = StripHeight;
}

void ComponentsLayer::Add(ABCD::Element* element, double z, double end, std::size_t inner)
{
    Component entry;
    entry.element = element;
    entry.z = z;
    entry.end = end;
    entry.inner = inner;
    if (element)
        entry.img = ABCD::ElementManager::Get().GetCairoImage(element->GetConstructor());
    m_comps.push_back(entry);
}

void ComponentsLayer::Clear()
{
    m_comps.clear();
}

void ComponentsLayer::Paint(cairo_t* cr, wxgChart::wxgChartImage* image)
{
    double x = 0, y = 0, width = 0, height = 0;
    image->GetPlotArea(&x, &y, &width, &height);
    m_x = x;
    m_width = width;
    if (image->GetXAxisCount() < 1)
        return;
    wxgChart::wxgAxisLayer* axis = image->GetXAxis(0);
    StripFrame frame { x, y, width, height, m_y, [axis](double mm) { return axis->ToCoord(mm); } };
    double top = 0, bottom = 0;
    cairo_clip_extents(cr, &frame.surfaceLeft, &top, &frame.surfaceRight, &bottom);
    CairoStripSink sink(cr);
    // The strip draws upright lines and rectangles only. Unsmoothed they stay as sharp,
    // and the dotted lines of thousands of elements cost a small part of the time.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Trace(sink, frame);
    cairo_restore(cr);
}

namespace {

// Columns within rounding of the plot's edges still belong to it.
constexpr double EdgeSlack = 0.5;
// Images of one element closer than this (pixels) stand at one place: the way back over it
// ends a rounding error away from where the way forth began.
constexpr double SamePlace = 1e-3;

bool InPlot(const StripFrame& frame, double x)
{
    return x >= frame.plotX - EdgeSlack && x <= frame.plotX + frame.plotWidth + EdgeSlack;
}

} // namespace

void ComponentsLayer::Trace(StripSink& sink, const StripFrame& frame) const
{
    const auto column = [&frame](double metres) { return frame.toColumn(metres * 1000); };
    const std::vector<double> centres = ImageCentres(frame);
    TakenSpans taken;
    for (size_t i = 0; i < centres.size(); ++i)
        if (!std::isnan(centres[i]))
            taken.Add(centres[i] - m_comps[i].img.width / 2 - TextGap,
                centres[i] + m_comps[i].img.width / 2 + TextGap);
    ColumnMarks lines, images;
    std::vector<GroundedText> late;
    const auto image = [&sink, &images](const Component& c, double centre) {
        // An entry without picture keeps its lines; only the picture is missing.
        if (c.img.surface && !std::isnan(centre) && images.Take(centre))
            sink.Image(c.img, centre - c.img.width / 2, 0);
    };
    for (size_t i = 0; i + 1 < m_comps.size(); ++i) {
        const Component& c = m_comps[i];
        const Component& n = m_comps[i + 1];
        if (!c.element)
            continue;
        auto* group = dynamic_cast<ABCD::Group*>(c.element);
        if (!group) {
            bool styled = false;
            const auto line = [&](double x) {
                if (!InPlot(frame, x) || !lines.Take(x))
                    return;
                if (!styled)
                    sink.SetStyle(m_lineStyle);
                styled = true;
                sink.MoveTo(x, frame.plotY);
                sink.LineTo(x, frame.plotY + frame.plotHeight);
            };
            const double end = EndOf(i);
            line(column(c.z));
            if (!(c.z == end))
                line(column(end));
            if (styled)
                sink.Stroke();
            image(c, centres[i]);
        } else if (group->IsHidden()) {
            image(c, centres[i]);
        } else if (n.element) {
            double left = NaN, right = NaN;
            // A bracket reaches its members' images as far as they are shown.
            if (BracketSpan(i + 1, frame, left, right) && right >= frame.plotX - EdgeSlack
                && left <= frame.plotX + frame.plotWidth + EdgeSlack)
                TraceBracket(sink, frame, c.element, std::max(left, frame.plotX - BracketReach),
                    std::min(right, frame.plotX + frame.plotWidth + BracketReach), taken, late);
        }
    }
    TraceGroundedTexts(late);
}

void ComponentsLayer::TraceGroundedTexts(const std::vector<GroundedText>& texts)
{
    // Thousands of cavities crowded into a few hundred columns leave a few of their texts
    // to be seen: drawing the others took most of a second.
    std::vector<std::pair<double, double>> grounds;
    grounds.reserve(texts.size());
    for (const GroundedText& text : texts)
        grounds.emplace_back(text.left, text.right);
    const std::vector<bool> shown = ShownGrounds(grounds);
    for (size_t k = 0; k < texts.size(); ++k)
        if (shown[k])
            texts[k].draw();
}

double ComponentsLayer::EndOf(size_t index) const
{
    const double end = m_comps[index].end;
    return std::isnan(end) && index + 1 < m_comps.size() ? m_comps[index + 1].z : end;
}

std::vector<double> ComponentsLayer::ImageCentres(const StripFrame& frame) const
{
    const auto column = [&frame](double metres) { return frame.toColumn(metres * 1000); };
    const auto middle = [&frame](double a, double b) { return frame.toColumn((a + b) * 500); };
    const double plotLeft = frame.plotX, plotRight = frame.plotX + frame.plotWidth;
    std::vector<std::pair<double, double>> wanted(m_comps.size(), { NaN, 0.0 });
    // Where each element already has its image: the way back over an element shows no
    // second one beside it.
    std::unordered_map<const ABCD::Element*, std::set<double>> shown;
    for (size_t i = 0; i + 1 < m_comps.size(); ++i) {
        const Component& c = m_comps[i];
        if (!c.element || !c.img.surface || IsVisibleGroup(c.element))
            continue;
        // An element at one position sits on its line, one with a length between its two,
        // or over the part of it that is shown.
        const double end = EndOf(i);
        double centre = NaN;
        if (c.z == end) {
            centre = column(c.z);
        } else {
            const double a = column(c.z), b = column(end);
            const double from = std::max(std::min(a, b), plotLeft), to = std::min(std::max(a, b), plotRight);
            const bool whole = std::min(a, b) >= plotLeft && std::max(a, b) <= plotRight;
            centre = whole ? middle(c.z, end) : to >= from ? (from + to) / 2 : NaN;
        }
        if (!InPlot(frame, centre))
            continue;
        std::set<double>& places = shown[c.element];
        const auto near = places.lower_bound(centre - SamePlace);
        if (near != places.end() && *near < centre + SamePlace)
            continue;
        places.insert(centre);
        wanted[i] = { centre, c.img.width };
    }
    // Images at the plot's ends may reach as far beyond them as a bracket does, within the
    // surface.
    const double lo = std::max(plotLeft - BracketReach, frame.surfaceLeft);
    const double hi = std::min(plotRight + BracketReach, frame.surfaceRight);
    double total = 0;
    for (const auto& [centre, width] : wanted)
        if (!std::isnan(centre))
            total += width;
    // Images that cannot all stand apart stay where they belong, one to a pixel column.
    if (total > hi - lo) {
        std::vector<double> centres;
        centres.reserve(wanted.size());
        for (const auto& [centre, width] : wanted)
            centres.push_back(centre);
        return centres;
    }
    return SpreadApart(wanted, lo, hi);
}

bool ComponentsLayer::BracketSpan(size_t index, const StripFrame& frame, double& left, double& right) const
{
    ABCD::Element* group = m_comps[index - 1].element;
    const size_t acted = index + m_comps[index - 1].inner;
    left = right = NaN;
    for (size_t k = index; k + 1 < m_comps.size(); ++k) {
        ABCD::Element* member = m_comps[k].element;
        if (!member || !(k < acted || member->IsAncestor(group)))
            break;
        // The members of a visible inner group count on their own.
        if (IsVisibleGroup(member))
            continue;
        const double a = m_comps[k].z;
        const double b = EndOf(k);
        const double l
            = a == b ? frame.toColumn(a * 1000) - BracketReach : frame.toColumn(a * 1000) + BracketReach;
        const double r
            = a == b ? frame.toColumn(b * 1000) + BracketReach : frame.toColumn(b * 1000) - BracketReach;
        if (std::isnan(left) || l < left)
            left = l;
        if (std::isnan(right) || r > right)
            right = r;
    }
    return !std::isnan(left) && !std::isnan(right);
}

void ComponentsLayer::TraceBracket(StripSink& sink, const StripFrame& frame, ABCD::Element* group,
    double left, double right, TakenSpans& taken, std::vector<GroundedText>& late) const
{
    wxgChart::wxgLineStyle bracket(wxgChart::wxgLineStyle::Dashed, 2, 5);
    bracket.SetColor(*wxBLACK);
    std::vector<double> sagittal, tangential;
    auto* cavity = dynamic_cast<ABCD::Cavity*>(group);
    if (cavity && cavity->GetStability(sagittal, tangential)) {
        bracket.SetColor(wxColour(0, 160, 0));
        bool stable = true;
        for (const auto* list : { &sagittal, &tangential })
            for (double v : *list)
                stable = stable && !(v > 1);
        if (!stable) {
            bracket.SetColor(*wxRED);
            const wxgChart::wxgLabel warning(_("instable"), "Arial,30", 0,
                wxgChart::wxgLayer::CentreHorizontal | wxgChart::wxgLayer::CentreVertical);
            sink.Text(warning, wxColour(255, 0, 0), (left + right) / 2, frame.plotY + 50);
        }
        const int anchor = wxgChart::wxgLayer::AtRightBorder | wxgChart::wxgLayer::AtCurrentTop;
        const wxgChart::wxgLabel sag(StabilityText("sag.:", sagittal), GetFont(), 0, anchor);
        const wxgChart::wxgLabel tan(StabilityText("tan.:", tangential), GetFont(), 0, anchor);
        // The ink of the first line reaches down to its descenders: a quarter line apart
        // keeps the second line's digits off them.
        const double h = sink.TextHeight(sag);
        const double width = std::max(sink.TextWidth(sag), sink.TextWidth(tan));
        // Beside the images and other texts inside the bracket, as near its right end as
        // there is room; else beside them elsewhere along the strip; where there is no room
        // at all, at the bracket's right end all the same.
        const double preferred = right - StripHeight;
        double x = taken.FreeSpot(width, left + TextGap, right - TextGap, preferred);
        if (std::isnan(x))
            x = taken.FreeSpot(width, frame.plotX, frame.plotX + frame.plotWidth, preferred);
        const bool crowded = std::isnan(x);
        if (crowded)
            x = preferred;
        const double top = frame.stripY;
        const auto texts = [&sink, sag, tan, x, top, h, width, crowded] {
            if (crowded) {
                wxgChart::wxgLineStyle ground(wxgChart::wxgLineStyle::Solid, 1, 0);
                ground.SetColor(*wxWHITE);
                sink.SetStyle(ground);
                sink.Rectangle(x - width - TextGap, top, width + 2 * TextGap, h * 2.25);
                sink.Fill();
            }
            sink.Text(sag, *wxBLACK, x, top);
            sink.Text(tan, *wxBLACK, x, top + h * 1.25);
        };
        // Over the images the values are drawn after them, on a ground of their own, so
        // that they are read whole.
        if (crowded)
            late.push_back({ x - width - TextGap, x + TextGap, texts });
        else
            texts();
        taken.Add(x - width - TextGap, x + TextGap);
    }
    sink.SetStyle(bracket);
    sink.Rectangle(left, frame.stripY, right - left, StripHeight);
    sink.Stroke();
}
