// Spectrometer and SPIDER files come from instruments and other programs: any bytes
// under each of the readers' names must load or fail without a crash.
#include "utilsQZ/Data/McPherson.h"
#include "utilsQZ/Data/SpiderFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base
        = (std::filesystem::temp_directory_path() / ("resonara_fuzz_files_" + std::to_string(getpid())))
              .string();
    for (const char* ending : { ".spe", ".dat", ".txt" }) {
        const std::string path = base + ending;
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        if (ending[1] == 's') {
            McPhersonSpectrum spectrum;
            if (spectrum.LoadSpectrum(path.c_str(), nullptr)) {
                spectrum.ComputeSpectrum();
                spectrum.ComputeWavelength();
            }
        } else {
            SpiderFile file;
            file.Load(path.c_str());
        }
        std::remove(path.c_str());
    }
    return 0;
}
