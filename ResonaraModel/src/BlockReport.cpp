#include "BlockReport.h"

#include <cstdio>

namespace ABCD {

void ReportBlocked(wxString const& text)
{
    std::fprintf(stderr, "%s\n", text.utf8_string().c_str());
}

} // namespace ABCD
