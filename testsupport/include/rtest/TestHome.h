#pragma once

#include <string>

namespace rtest {

// Points HOME and the XDG folders at a fresh private folder for the lifetime of the
// test executable, so no test reads or writes the user's real files.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The private HOME of this test executable.
const std::string& HomePath();

// A new empty folder below the private HOME, unique within this process.
std::string MakeTempDir(const std::string& hint = "tmp");

// Whole contents of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Writes a file (creating it); returns false on failure.
bool WriteFile(const std::string& path, const std::string& contents);

} // namespace rtest

namespace rtest {

// The version block text that a project library carries, read from the library file
// in the build tree after loading it; empty when the library or block is missing.
std::string LibraryVersionBlock(const std::string& libraryName);

} // namespace rtest
