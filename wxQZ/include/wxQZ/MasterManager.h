#pragma once

#include "wxQZ/Export.h"

#include <deque>

namespace wxQZ {

// Keeps the shutdown functions of the process-wide singletons and runs them once, last
// registered first, when the program ends.
class WXQZ_API MasterManager {
public:
    using ShutDownFunction = void (*)();

    // The master, created on first use. Asking for it while it shuts down is a failed
    // check whose failure goes to the caller.
    static MasterManager& Get();

    // Appends f; the same function may be registered more than once.
    void registerShutDownFunction(ShutDownFunction f);

    // Destroys the master, which runs every registered function in reverse order.
    // Does nothing when there is no master (also when called from a shutdown function).
    // Never throws.
    static void ShutDown();

    static bool IsShuttingDown();

    MasterManager(const MasterManager&) = delete;
    MasterManager& operator=(const MasterManager&) = delete;

    // Runs the sequence; a failing function is reported and the run goes on.
    virtual ~MasterManager();

private:
    MasterManager() = default;

    std::deque<ShutDownFunction> m_shutDownFunctions;

    static MasterManager* M_instance;
    static bool M_isShuttingDown;
};

} // namespace wxQZ
