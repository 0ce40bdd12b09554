#pragma once

// A private folder for the files one fuzzing process writes: made on first use, readable
// by its user only, and removed with everything in it when the process ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

class FuzzFolder {
public:
    static const std::string& Path()
    {
        static const FuzzFolder folder;
        return folder.m_path;
    }

    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

private:
    FuzzFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "resonara-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        else
            std::abort(); // nowhere private to write: the target cannot run
    }

    ~FuzzFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }

    std::string m_path;
};

} // namespace fuzz
