/*
 * Creates a single manager on first use and, on ShutDown, deletes it, which runs the registered
 * functions from last to first. Something registered later may therefore still rely on what was
 * registered earlier.
 */
#include "wxQZ/MasterManager.h"

#include "wxQZ/Debug/Debug.h"

namespace wxQZ {

MasterManager* MasterManager::M_instance = nullptr;
bool MasterManager::M_isShuttingDown = false;

MasterManager& MasterManager::Get()
{
    if (M_instance)
        return *M_instance;
    WXQZ_ASSERT(!M_isShuttingDown, "Called MasterManager::Get() while MasterManager is shutting down!");
    M_instance = new MasterManager;
    return *M_instance;
}

void MasterManager::registerShutDownFunction(ShutDownFunction f)
{
    WXQZ_ASSERT(f != nullptr, "Registering null function in MasterManager.");
    WXQZ_ASSERT(!M_isShuttingDown, "Registering function while shutting down MasterManager.");
    m_shutDownFunctions.push_back(f);
}

void MasterManager::ShutDown()
{
    if (!M_instance)
        return;
    M_isShuttingDown = true;
    MasterManager* master = M_instance;
    // Cleared before the deletion, so a shut-down function that calls Get() meets the assertion
    // instead of receiving the half-destroyed object.
    M_instance = nullptr;
    delete master;
    M_isShuttingDown = false;
}

bool MasterManager::IsShuttingDown()
{
    return M_isShuttingDown;
}

MasterManager::~MasterManager()
{
    while (!m_shutDownFunctions.empty()) {
        // The entry stays in the sequence while it runs.
        ShutDownFunction f = m_shutDownFunctions.back();
        if (!f) {
            WXQZ_ASSERT_NOTHROW(false, "Zero shutDownFunction registered in MasterManager.");
        } else {
            // An exception must not leave the destructor, and the remaining functions still have
            // to run.
            try {
                f();
            } catch (...) {
                WXQZ_ASSERT_NOTHROW(false, "Exception while shutting down MasterManager.");
            }
        }
        m_shutDownFunctions.pop_back();
    }
}

} // namespace wxQZ
