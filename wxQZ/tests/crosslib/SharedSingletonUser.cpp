/*
 * Names the Manager base itself, where the owner goes through SharedSingleton.
 */
#include "SharedSingleton.h"

namespace crosslib {

SharedSingleton* GetFromUser()
{
    return &wxQZ::Manager<SharedSingleton>::Get();
}

void FreeFromUser()
{
    wxQZ::Manager<SharedSingleton>::Free();
}

} // namespace crosslib
