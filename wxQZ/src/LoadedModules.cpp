/*
 * Lists the program and shared libraries loaded in this process and finds symbols in them. The
 * dynamic loader reports each module to a callback, which records its path, base name and loaded
 * segments. The resulting list is a snapshot, and later lookups by name or symbol work on its
 * entries.
 */
#include "LoadedModules.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace wxQZ {

bool LoadedModule::contains(std::uintptr_t address) const
{
    for (const auto& segment : segments)
        if (address >= segment.first && address < segment.second)
            return true;
    return false;
}

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no terminating zero, so the length has to come from its result. A failure
    // gives an empty path.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

namespace {

std::string BaseName(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int AddModule(dl_phdr_info* info, size_t, void* data)
{
    auto* modules = static_cast<std::vector<LoadedModule>*>(data);
    LoadedModule module;
    const bool unnamed = !info->dlpi_name || !*info->dlpi_name;
    // The loader lists the program itself first and without a name.
    module.isProgram = unnamed && modules->empty();
    if (module.isProgram)
        module.path = ExecutablePath();
    else if (!unnamed)
        module.path = info->dlpi_name;
    module.name = BaseName(module.path);
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // Header addresses are relative to where the loader placed the module.
        std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        std::uintptr_t end = begin + ph.p_memsz;
        module.segments.emplace_back(begin, end);
        low = std::min(low, begin);
        high = std::max(high, end);
    }
    if (!module.segments.empty()) {
        module.base = low;
        // Spans the gaps too: segments 0x1000 to 0x1800 and 0x3000 to 0x3400 give base 0x1000 and
        // size 0x2400.
        module.size = high - low;
    }
    modules->push_back(std::move(module));
    // Zero tells dl_iterate_phdr to go on with the next module.
    return 0;
}

} // namespace

std::vector<LoadedModule> ListLoadedModules()
{
    std::vector<LoadedModule> modules;
    dl_iterate_phdr(&AddModule, &modules);
    return modules;
}

// Returns the first match as a pointer into the given vector, valid while that vector is
// unchanged. Modules without a name are passed over.
const LoadedModule* FindModuleByBaseName(const std::vector<LoadedModule>& modules, const std::string& name)
{
    for (const LoadedModule& module : modules)
        if (!module.name.empty() && module.name == name)
            return &module;
    return nullptr;
}

const char* ExportedSymbolOf(const LoadedModule& module, const std::string& symbol)
{
    // RTLD_NOLOAD only hands out a reference to a module that is already there.
    void* handle = dlopen(module.isProgram ? nullptr : module.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // The module is no longer loaded, or its path is not known to the loader.
    if (!handle)
        return nullptr;
    // The search also runs through the module's dependencies (for the program: every
    // module); only an address inside this module's own image is its symbol.
    auto* address = static_cast<const char*>(dlsym(handle, symbol.c_str()));
    // Gives back the reference taken above. The address found stays usable for as long as
    // something else keeps the module loaded.
    dlclose(handle);
    if (!address || !module.contains(reinterpret_cast<std::uintptr_t>(address)))
        return nullptr;
    return address;
}

} // namespace wxQZ
