/*
 * Hands out and frees the singleton from inside the owning library; M_constructed counts
 * constructions, so a second instance would show.
 */
#include "SharedSingleton.h"

WXQZ_SINGLETON_INSTANCE(crosslib::SharedSingleton)

namespace crosslib {

int SharedSingleton::M_constructed = 0;

SharedSingleton::SharedSingleton()
{
    ++M_constructed;
}

SharedSingleton::~SharedSingleton() = default;

SharedSingleton* GetFromOwner()
{
    return &SharedSingleton::Get();
}

void FreeFromOwner()
{
    SharedSingleton::Free();
}

} // namespace crosslib
