/*
 * Base of the plug-ins: its hooks succeed by default and its destructor calls m_detach, if set.
 */
#include "wxQZ/Plugins/PlugIn.h"

namespace wxQZ {

PlugIn::PlugIn() = default;

PlugIn::~PlugIn()
{
    if (m_detach)
        m_detach(this);
}

bool PlugIn::Initialize(wxWindow*)
{
    return true;
}

bool PlugIn::Finalize()
{
    return true;
}

} // namespace wxQZ
