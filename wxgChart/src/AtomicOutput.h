#pragma once

#include <cstdio>
#include <string>

namespace wxgChart {

// A file written under a temporary name in the target's folder and renamed over the target only
// when everything was written, so a failed export never leaves a broken or truncated file.
class AtomicOutput {
public:
    explicit AtomicOutput(const std::string& path);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // Null when the temporary file could not be created.
    std::FILE* File() const { return m_file; }
    bool Write(const void* data, size_t size);
    // Flushes, closes and renames; false (and the target untouched) on any failure.
    bool Commit();

private:
    std::string m_path;
    std::string m_temp;
    std::FILE* m_file = nullptr;
};

} // namespace wxgChart
