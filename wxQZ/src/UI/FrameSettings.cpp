#include "wxQZ/UI/FrameSettings.h"

#include "wxQZ/ParamSource/AParamSource.h"

#include <algorithm>
#include <climits>

namespace wxQZ {

namespace {

// A stored number as a window coordinate, whatever its size.
int StoredInt(const AParamSource& settings, const wxString& path, int defaultValue)
{
    const long value = settings.getInt(path, defaultValue);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

FrameGeometry FrameGeometry::Decide(const wxPoint& requested, const wxSize& requestedSize,
    const AParamSource& settings, const wxString& configPath)
{
    FrameGeometry result { requested, requestedSize };
    if (requested == wxDefaultPosition) {
        result.position.x = StoredInt(settings, configPath + "left", requested.x);
        result.position.y = StoredInt(settings, configPath + "right", requested.y);
    }
    result.position.x = std::max(result.position.x, 0);
    result.position.y = std::max(result.position.y, 0);
    if (requestedSize == wxDefaultSize || requestedSize.x == 0 || requestedSize.y == 0) {
        result.size.y = StoredInt(settings, configPath + "height", requestedSize.y);
        result.size.x = StoredInt(settings, configPath + "width", requestedSize.x);
    }
    if (result.size.x <= 0)
        result.size.x = 600;
    if (result.size.y <= 0)
        result.size.y = 400;
    return result;
}

void FrameGeometry::KeepInSight(const wxRect& area)
{
    // Enough of the title bar to take hold of the frame.
    constexpr int SeenWidth = 100;
    constexpr int SeenHeight = 30;
    if (position.x > area.GetRight() - SeenWidth || position.x < area.x)
        position.x = area.x;
    if (position.y > area.GetBottom() - SeenHeight || position.y < area.y)
        position.y = area.y;
    // A size kept on a larger screen would leave panes (the log among them) beyond the edge
    // of this one: the frame takes the whole area in that direction instead.
    if (size.x > area.width) {
        size.x = area.width;
        position.x = area.x;
    }
    if (size.y > area.height) {
        size.y = area.height;
        position.y = area.y;
    }
}

wxString FillCaption(const wxString& format, const wxString& caption)
{
    wxString label = format;
    label.Replace("%s", caption, true);
    return label;
}

} // namespace wxQZ
