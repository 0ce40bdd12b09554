#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wxQZ {

// One module (the program or a shared library) mapped into this process.
struct LoadedModule {
    std::string path; // full file name as the loader knows it
    std::string name; // file name without folder
    std::uintptr_t base = 0; // lowest mapped address
    std::size_t size = 0; // bytes from base to the end of the highest segment
    bool isProgram = false;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> segments; // [begin, end)

    bool contains(std::uintptr_t address) const;
};

// The program's full file name.
std::string ExecutablePath();

// The modules of the process in the loader's order, the program first; modules the
// loader lists without a file (the kernel's helper page) keep an empty path.
std::vector<LoadedModule> ListLoadedModules();

// The module whose base name equals `name`, compared exactly; null when none.
const LoadedModule* FindModuleByBaseName(const std::vector<LoadedModule>& modules, const std::string& name);

// The address of the symbol exported by exactly this module; null when the module does
// not export it itself (a dependency's symbol of the same name does not count). The
// module is only looked up among the loaded ones, never loaded.
const char* ExportedSymbolOf(const LoadedModule& module, const std::string& symbol);

} // namespace wxQZ
