#pragma once

#include "wxQZ/Export.h"

#include <chrono>
#include <string>

namespace wxQZ {

// Points in time as local calendar time.
class WXQZ_API TimeHelper {
public:
    // strftime conversion of the local time of the whole second that holds `time`;
    // empty when the text exceeds 99 characters or the time has no local form.
    static std::string format(const char* format, const std::chrono::system_clock::time_point& time);
    // "%Y-%m-%d %H:%M:%S", for example 2024-01-31 13:05:09.
    static std::string formatIsoDateTime(const std::chrono::system_clock::time_point& time);
};

} // namespace wxQZ
