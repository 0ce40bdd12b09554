#pragma once

// A singleton owned by one small library and used by another, the way a project library
// owns its registry while the program and other libraries use it.

#include "wxQZ/Manager.h"

#define SHAREDSINGLETON_API __attribute__((visibility("default")))

namespace crosslib {

class SHAREDSINGLETON_API SharedSingleton : public wxQZ::Manager<SharedSingleton> {
public:
    SharedSingleton();
    ~SharedSingleton() override;

    static int M_constructed;
};

// Manager<SharedSingleton>::Get() as compiled into the owning library.
SHAREDSINGLETON_API SharedSingleton* GetFromOwner();
SHAREDSINGLETON_API void FreeFromOwner();

// The same, compiled into the using library.
SHAREDSINGLETON_API SharedSingleton* GetFromUser();
SHAREDSINGLETON_API void FreeFromUser();

} // namespace crosslib

WXQZ_DECLARE_SINGLETON(SHAREDSINGLETON_API, crosslib::SharedSingleton)
