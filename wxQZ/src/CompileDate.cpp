#include "wxQZ/AppInfo.h"

// WXQZ_BUILD_DAY comes from the build, the day of the version block's date, so the
// library's date and its version block agree.
namespace wxQZ {

const char* const WXQZ_COMPILE_DATE = WXQZ_BUILD_DAY;
const char* const WXQZ_COMPILE_TIME = WXQZ_BUILD_DAY;

} // namespace wxQZ
