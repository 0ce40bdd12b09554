#pragma once

#include "wxQZ/Export.h"

#include <string>

// Resource types known by name. Resources are added to a module with the build's
// resonara_add_named_resource; names and types match without regard to case.
extern WXQZ_API const char* const HTML_RESOURCE_TYPE;
extern WXQZ_API const char* const TEXT_RESOURCE_TYPE;

namespace wxQZ {

// Reads data linked into a module (the program or one of its loaded libraries): named
// resources of a type, and raw data blocks between the exported symbols
// _binary_<name>[_<type>]_start and _binary_<name>[_<type>]_end. Modules are only
// looked up among those already loaded.
class WXQZ_API ResourceLoader {
public:
    // The program itself.
    ResourceLoader() = default;
    // A library by plain name ("wxQZ", "libwxQZ.so") or full file name; the program's
    // own full file name, and the empty name, stand for the program.
    explicit ResourceLoader(const std::string& moduleName);

    // The bytes of resource `name` of `type`, exactly as stored; empty when missing or
    // empty. A module that is not loaded stands for the program.
    std::string loadFileResource(const std::string& name, const char* type) const;
    std::string loadHtmlResource(const std::string& name) const;
    std::string loadTextResource(const std::string& name) const;

    // The data block `name` of `type` (null or empty: no type), followed by one zero
    // byte, so the result is one byte longer than the block. Empty when the module is
    // not loaded or the block is missing or inverted.
    std::string loadBinaryResource(const std::string& name, const char* type) const;

    const std::string& moduleName() const { return m_moduleName; }

private:
    std::string m_moduleName;
};

// Full file name of the loaded module `name` (its file name, with or without a folder
// in front, or the plain library name: "wxQZ" finds libwxQZ.so); empty when no such
// module is loaded.
WXQZ_API std::string GetLoadedDllPath(const std::string& name);

} // namespace wxQZ
