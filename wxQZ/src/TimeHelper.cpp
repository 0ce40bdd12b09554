#include "wxQZ/TimeHelper.h"

#include <ctime>

namespace wxQZ {

std::string TimeHelper::format(const char* format, const std::chrono::system_clock::time_point& time)
{
    // Whole seconds, cut toward zero: 1.999 s after a full second is still that second.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (!format || !localtime_r(&t, &local))
        return {};
    char buffer[100];
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

std::string TimeHelper::formatIsoDateTime(const std::chrono::system_clock::time_point& time)
{
    return format("%Y-%m-%d %H:%M:%S", time);
}

} // namespace wxQZ
