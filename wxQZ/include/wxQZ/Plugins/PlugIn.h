#pragma once

#include "wxQZ/Export.h"

class wxWindow;

namespace wxQZ {

struct PlugInInfo;

// Base of the objects that plug-in libraries make. A library exports
//   extern "C" wxQZ::PlugIn* Create_Plugin();
// which returns a new plug-in (null when it cannot make one). The plug-in manager keeps
// it, initialises it with the program's main window and finalises it at the end; it never
// deletes it. A plug-in may delete itself at any time, also inside Initialize or
// Finalize: its library stays loaded until the object is gone.
class WXQZ_API PlugIn {
public:
    using DetachFunction = void (*)(PlugIn*);

    PlugIn();
    // Tells the manager, while attached, that the plug-in is gone.
    virtual ~PlugIn();
    PlugIn(const PlugIn&) = delete;
    PlugIn& operator=(const PlugIn&) = delete;

    virtual bool Initialize(wxWindow* parent);
    virtual bool Finalize();

private:
    friend class PlugInManager;

    DetachFunction m_detach = nullptr;
    PlugInInfo* m_info = nullptr;
};

} // namespace wxQZ
