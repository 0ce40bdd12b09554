/*
 * Reads data embedded in the program or in a loaded module, found between two exported symbols
 * such as _binary_NAME_TYPE_start and _binary_NAME_TYPE_end. loadFileResource and its HTML and
 * text forms convert the name to upper case and fall back to the program when the module is not
 * found. loadBinaryResource keeps the case and turns to the program only if no module was named.
 * Each load lists the modules anew.
 */
#include "wxQZ/ResourceLoader.h"

#include "LoadedModules.h"

#include <cstdint>

const char* const HTML_RESOURCE_TYPE = "HTML";
const char* const TEXT_RESOURCE_TYPE = "TEXT";

namespace wxQZ {

namespace {

std::string NamePart(const std::string& name)
{
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// LOGO with type HTML gives _binary_LOGO_HTML; with an empty type it gives _binary_LOGO, without a
// trailing underscore.
std::string SymbolBase(const std::string& name, const std::string& type)
{
    return type.empty() ? "_binary_" + name : "_binary_" + name + "_" + type;
}

// Only a to z change, so the result does not vary with the locale and the bytes of UTF-8 sequences
// stay intact.
std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// For foo it tries foo first and then libfoo.so. A module without a path counts as not found.
const LoadedModule* FindModule(const std::vector<LoadedModule>& modules, const std::string& name)
{
    const LoadedModule* found = FindModuleByBaseName(modules, NamePart(name));
    if (!found || found->path.empty())
        found = FindModuleByBaseName(modules, "lib" + name + ".so");
    return found && !found->path.empty() ? found : nullptr;
}

// The result points into modules, so a caller has to keep that vector while using it.
const LoadedModule* Program(const std::vector<LoadedModule>& modules)
{
    return !modules.empty() && modules.front().isProgram ? &modules.front() : nullptr;
}

// The block between the start and end symbols of `base` in the module; false when a
// symbol is missing or the end does not lie above the start.
bool FindBlock(const LoadedModule* module, const std::string& base, const char*& start, const char*& end)
{
    if (!module)
        return false;
    start = ExportedSymbolOf(*module, base + "_start");
    end = ExportedSymbolOf(*module, base + "_end");
    return start && end && start < end;
}

} // namespace

std::string GetLoadedDllPath(const std::string& name)
{
    if (name.empty())
        return {};
    const auto modules = ListLoadedModules();
    const LoadedModule* module = FindModule(modules, name);
    return module ? module->path : std::string();
}

// The program's own path is stored as an empty name, which the load methods take to mean the
// program itself.
ResourceLoader::ResourceLoader(const std::string& moduleName)
    : m_moduleName(moduleName == ExecutablePath() ? std::string() : moduleName)
{
}

std::string ResourceLoader::loadFileResource(const std::string& name, const char* type) const
{
    const auto modules = ListLoadedModules();
    const LoadedModule* module = m_moduleName.empty() ? nullptr : FindModule(modules, m_moduleName);
    if (!module)
        module = Program(modules);
    const char* start = nullptr;
    const char* end = nullptr;
    if (!FindBlock(module, SymbolBase(AsciiUpper(name), AsciiUpper(type ? type : "")), start, end))
        return {};
    return std::string(start, end);
}

std::string ResourceLoader::loadHtmlResource(const std::string& name) const
{
    return loadFileResource(name, HTML_RESOURCE_TYPE);
}

std::string ResourceLoader::loadTextResource(const std::string& name) const
{
    return loadFileResource(name, TEXT_RESOURCE_TYPE);
}

std::string ResourceLoader::loadBinaryResource(const std::string& name, const char* type) const
{
    const auto modules = ListLoadedModules();
    const LoadedModule* module = m_moduleName.empty() ? Program(modules) : FindModule(modules, m_moduleName);
    const char* start = nullptr;
    const char* end = nullptr;
    if (!FindBlock(module, SymbolBase(name, type ? type : ""), start, end))
        return {};
    std::string data(start, end);
    // The added zero byte counts in the size: a block of 10 bytes gives 11, while a missing one
    // gives an empty string without it.
    data.push_back('\0');
    return data;
}

} // namespace wxQZ
