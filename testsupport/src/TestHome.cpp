/*
 * Gives a test process a private home folder, and small helpers for files. The constructor
 * redirects the environment and publishes the object through a global pointer, from which HomePath
 * and then MakeTempDir take their root, so a TestHome must be alive before either is used. The
 * last function does not depend on it: it reads a text block out of a built shared library.
 */
#include "rtest/TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace rtest {

namespace {
TestHome* g_home = nullptr;

void SetDir(const char* var, const std::string& path)
{
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0700);
    ::setenv(var, path.c_str(), 1);
}
} // namespace

TestHome::TestHome()
{
    // The temp folder is looked up before TMPDIR is redirected below; mkdtemp then fills in the
    // six X in place.
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/resonara-test-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a private test folder");
    m_path = tmpl;
    SetDir("HOME", m_path);
    SetDir("XDG_CONFIG_HOME", m_path + "/.config");
    SetDir("XDG_DATA_HOME", m_path + "/.local/share");
    SetDir("XDG_CACHE_HOME", m_path + "/.cache");
    SetDir("XDG_RUNTIME_DIR", m_path + "/run");
    SetDir("TMPDIR", m_path + "/tmp");
    g_home = this;
}

TestHome::~TestHome()
{
    g_home = nullptr;
    if (!std::getenv("RESONARA_KEEP_TEST_HOME")) {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

const std::string& HomePath()
{
    static const std::string none;
    return g_home ? g_home->Path() : none;
}

std::string MakeTempDir(const std::string& hint)
{
    static int counter = 0;
    std::string dir = HomePath() + "/work/" + hint + "-" + std::to_string(++counter);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // Flushing first brings a failed write, such as one to a full disk, into the result.
    return static_cast<bool>(out.flush());
}

} // namespace rtest

#include <dlfcn.h>

namespace rtest {

std::string LibraryVersionBlock(const std::string& libraryName)
{
    std::string file = std::string(RESONARA_LIB_DIR) + "/lib" + libraryName + ".so";
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {};
    auto* start = static_cast<const char*>(::dlsym(handle, "_binary_fileVersionInfo_start"));
    auto* end = static_cast<const char*>(::dlsym(handle, "_binary_fileVersionInfo_end"));
    // Copied while the library is loaded, as dlclose may unmap the bytes.
    std::string text = (start && end && end > start) ? std::string(start, end) : std::string();
    ::dlclose(handle);
    return text;
}

} // namespace rtest
