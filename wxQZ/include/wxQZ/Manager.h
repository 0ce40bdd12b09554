#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/MasterManager.h"

namespace wxQZ {

// Base of the process-wide singletons: T derives from Manager<T> (alone or beside
// other bases) and has a constructor without arguments and a virtual destructor.
//
// Get() creates the instance on first use and registers Free() with the MasterManager
// only after T's constructor has returned. A singleton first obtained inside another
// singleton's constructor is therefore registered earlier and destroyed later, so each
// singleton can use, up to the end of its destructor, everything it used while it was
// being built.
//
// One instance per process. Get() and Free() are compiled into every module that uses
// them; they must all see the same M_instance. The library that owns T defines and
// exports that variable, every other module imports it:
//
//   // in T's public header, after the class (API = the owning library's export macro):
//   class RESONARAMODEL_API ElementRegistry : public wxQZ::Manager<ElementRegistry> { ... };
//   WXQZ_DECLARE_SINGLETON(RESONARAMODEL_API, ElementRegistry)
//
//   // in exactly one source file of the owning library, at global scope:
//   WXQZ_SINGLETON_INSTANCE(ElementRegistry)
//
// The declaration names the one exported M_instance and turns Manager<T> into an
// explicit instantiation that other modules import (extern template), so no module
// can quietly grow a private copy. Both macros take T's fully qualified name and must
// stand at global scope. T itself carries the owning library's export macro. Code that
// calls Get() belongs after the declaration (not inline in T's class body); a T with a
// private constructor names wxQZ::Manager<T> its friend.
template<class T>
class WXQZ_API Manager {
public:
    // The one instance of T, created on first use. A constructor that throws leaves
    // no instance and registers nothing. While T's destructor runs, Get() still
    // returns the object being destroyed.
    static T& Get()
    {
        if (M_instance)
            return *M_instance;
        M_instance = new T;
        MasterManager::Get().registerShutDownFunction(&Manager<T>::Free);
        return *M_instance;
    }

    // Destroys the instance if there is one; the instance pointer is null afterwards,
    // even when the destructor fails.
    static void Free()
    {
        struct Clear {
            ~Clear() { M_instance = nullptr; }
        } clear;
        delete M_instance;
    }

    virtual ~Manager() = default;

    // The instance; null until the first Get() and again after Free(). Public only so
    // the owning library can define it (see above); use Get().
    static T* M_instance;

protected:
    Manager() = default;
    Manager(const Manager&) = default;
    Manager& operator=(const Manager&) = default;
};

} // namespace wxQZ

// Declares the exported instance pointer of the singleton T owned by the library whose
// export macro is API; see Manager above.
#define WXQZ_DECLARE_SINGLETON(API, T)                                                                       \
    template<>                                                                                               \
    API T* ::wxQZ::Manager<T>::M_instance;                                                                   \
    extern template class ::wxQZ::Manager<T>;

// Defines the instance pointer of T and the module's instantiation of Manager<T>; in one
// source file of the library that owns T.
#define WXQZ_SINGLETON_INSTANCE(T)                                                                           \
    template<>                                                                                               \
    T* ::wxQZ::Manager<T>::M_instance = nullptr;                                                             \
    template class ::wxQZ::Manager<T>;
