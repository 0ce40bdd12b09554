#include "UI/plot/PlotPlacement.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The run of pictures order[from, to) laid side by side from `left`; `wantedLeft` sums, over
// the members, where each would put the run's left edge to sit where it wants to be.
struct Row {
    size_t from = 0;
    size_t to = 0;
    double width = 0;
    double wantedLeft = 0;
    double left = 0;
};

// Whether the segment from (x0, y0) to (x1, y1) meets the box (clipping by the box's four
// sides, after Liang and Barsky).
bool SegmentMeetsBox(double x0, double y0, double x1, double y1, const PlotBox& box)
{
    double enter = 0, leave = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[] = { -dx, dx, -dy, dy };
    const double q[] = { x0 - box.x, box.x + box.w - x0, y0 - box.y, box.y + box.h - y0 };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    return true;
}

} // namespace

std::vector<double> SpreadApart(const std::vector<std::pair<double, double>>& wanted, double lo, double hi)
{
    std::vector<double> centres;
    std::vector<size_t> order;
    for (size_t i = 0; i < wanted.size(); ++i) {
        centres.push_back(wanted[i].first);
        if (wanted[i].second > 0 && std::isfinite(wanted[i].first))
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
        [&wanted](size_t a, size_t b) { return wanted[a].first < wanted[b].first; });

    const auto place = [lo, hi](Row& row) {
        row.left = row.wantedLeft / static_cast<double>(row.to - row.from);
        if (row.width <= hi - lo)
            row.left = std::clamp(row.left, lo, hi - row.width);
    };
    std::vector<Row> rows;
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& [centre, width] = wanted[order[k]];
        Row row { k, k + 1, width, centre - width / 2, 0 };
        place(row);
        // A run that reaches into the one before joins it.
        while (!rows.empty() && rows.back().left + rows.back().width > row.left) {
            Row& before = rows.back();
            const auto joining = static_cast<double>(row.to - row.from);
            Row joined { before.from, row.to, before.width + row.width,
                before.wantedLeft + row.wantedLeft - joining * before.width, 0 };
            place(joined);
            rows.pop_back();
            row = joined;
        }
        rows.push_back(row);
    }
    for (const Row& row : rows) {
        double left = row.left;
        for (size_t k = row.from; k < row.to; ++k) {
            const double width = wanted[order[k]].second;
            centres[order[k]] = left + width / 2;
            left += width;
        }
    }
    return centres;
}

void TakenSpans::Add(double left, double right)
{
    if (!(left <= right))
        return;
    auto at = m_spans.upper_bound(left);
    if (at != m_spans.begin() && std::prev(at)->second >= left)
        --at;
    while (at != m_spans.end() && at->first <= right) {
        left = std::min(left, at->first);
        right = std::max(right, at->second);
        at = m_spans.erase(at);
    }
    m_spans.emplace(left, right);
}

bool TakenSpans::Covers(double left, double right) const
{
    auto at = m_spans.upper_bound(left);
    if (at == m_spans.begin())
        return false;
    --at;
    return at->first <= left && right <= at->second;
}

double TakenSpans::FreeSpot(double width, double lo, double hi, double preferredRight) const
{
    double best = NaN;
    const auto consider = [&](double from, double to) {
        if (!(to - from >= width))
            return;
        const double right = std::clamp(preferredRight, from + width, to);
        if (std::isnan(best) || std::fabs(right - preferredRight) < std::fabs(best - preferredRight))
            best = right;
    };
    // The spans apart from each other, only the one that may cover lo and those up to hi
    // bound the room.
    auto at = m_spans.upper_bound(lo);
    if (at != m_spans.begin())
        --at;
    double start = lo;
    for (; at != m_spans.end() && at->first < hi; ++at) {
        if (at->first > start)
            consider(start, at->first);
        start = std::max(start, at->second);
    }
    consider(start, hi);
    return best;
}

std::vector<bool> ShownGrounds(const std::vector<std::pair<double, double>>& grounds)
{
    std::vector<bool> shown(grounds.size());
    // The columns from `first` up to `end`, apart: spans that touch join.
    TakenSpans covered;
    for (size_t k = grounds.size(); k-- > 0;) {
        const double first = std::ceil(grounds[k].first - 0.5);
        const double end = std::ceil(grounds[k].second - 0.5);
        shown[k] = end > first && !covered.Covers(first, end);
        covered.Add(first, end);
    }
    return shown;
}

void AppendDrawn(PlotPolyline& line, double x, double y)
{
    const bool drawn = std::isfinite(x) && std::isfinite(y);
    if (!line.empty()) {
        const auto& [lastX, lastY] = line.back();
        const bool lastDrawn = std::isfinite(lastX) && std::isfinite(lastY);
        if (drawn ? lastDrawn && std::floor(x) == std::floor(lastX) && std::floor(y) == std::floor(lastY)
                  : !lastDrawn)
            return;
    }
    line.emplace_back(x, y);
}

long CoveredStretches(const PlotBox& box, const std::vector<PlotPolyline>& curves)
{
    long covered = 0;
    for (const PlotPolyline& curve : curves) {
        size_t run = 0;
        for (size_t i = 0; i <= curve.size(); ++i) {
            const bool drawn
                = i < curve.size() && std::isfinite(curve[i].first) && std::isfinite(curve[i].second);
            if (drawn && run > 0) {
                const auto& [x0, y0] = curve[i - 1];
                covered += SegmentMeetsBox(x0, y0, curve[i].first, curve[i].second, box);
            } else if (!drawn && run == 1) {
                covered += box.Contains(curve[i - 1].first, curve[i - 1].second);
            }
            run = drawn ? run + 1 : 0;
        }
    }
    return covered;
}

namespace {

// A tip stays this far inside the plot area, clear of the axis lines along its edges.
constexpr double TipInset = 3;

} // namespace

double TipRoom(const PlotBox& area)
{
    return std::max(0.0, area.w - 2 * TipInset);
}

std::pair<double, double> TipCorner(
    const PlotBox& area, double w, double h, const std::vector<PlotPolyline>& curves, double px, double py)
{
    // A tip larger than the area starts at its left and top all the same: it reaches out
    // over the plot's right and bottom ends, never back over the y axis' tick labels.
    const double left = area.x + TipInset, right = std::max(left, area.x + area.w - w - TipInset);
    const double top = area.y + TipInset, bottom = std::max(top, area.y + area.h - h - TipInset);
    const std::pair<double, double> corners[]
        = { { left, bottom }, { right, bottom }, { left, top }, { right, top } };
    // The tip never hides what the pointer is on while a corner without it is left.
    const long pointerWeight = std::numeric_limits<long>::max() / 8;
    std::pair<double, double> best = corners[0];
    long fewest = std::numeric_limits<long>::max();
    for (const auto& corner : corners) {
        const PlotBox box { corner.first, corner.second, w, h };
        const long covered = CoveredStretches(box, curves) + (box.Contains(px, py) ? pointerWeight : 0);
        if (covered < fewest) {
            fewest = covered;
            best = corner;
        }
        if (covered == 0)
            break;
    }
    return best;
}

std::pair<double, double> HalfCentres(double top, double bottom, double zero, double upperHeight,
    double lowerHeight, bool upperShown, bool lowerShown)
{
    double split = std::isfinite(zero) ? std::clamp(zero, top, bottom) : (top + bottom) / 2;
    if (!lowerShown)
        split = bottom;
    else if (!upperShown)
        split = top;
    const auto fit = [top, bottom](double centre, double height) {
        return bottom - top >= height ? std::clamp(centre, top + height / 2, bottom - height / 2) : centre;
    };
    const double upper = upperShown ? fit((top + split) / 2, upperHeight) : NaN;
    const double lower = lowerShown ? fit((split + bottom) / 2, lowerHeight) : NaN;
    if (!upperShown || !lowerShown)
        return { upper, lower };
    const std::vector<double> apart = SpreadApart({ { upper, upperHeight }, { lower, lowerHeight } }, top, bottom);
    return { apart[0], apart[1] };
}
