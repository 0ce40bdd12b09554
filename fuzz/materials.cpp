// Material files are edited by hand: loading any file must end with materials or a
// message, and every loaded material must give its quantities without a fault.
#include "utilsQZ/MaterialDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/resonara-fuzz-materials-" + std::to_string(getpid()) + ".json";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    MaterialDB db;
    std::string error;
    if (db.LoadMaterialDB(path, &error)) {
        for (const auto& entry : db.GetMaterials()) {
            const Material& m = entry.second;
            for (double omega : { 0.0, 1.0, 2.354, 10.0 }) {
                double n = 0;
                m.GetIndex(omega);
                m.GetGD(omega, &n);
                m.GetGDD(omega, &n);
            }
        }
        std::vector<std::string> names;
        db.GetMaterialList(names, true);
    }
    std::remove(path.c_str());
    return 0;
}
