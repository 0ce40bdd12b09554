// A program that crashes on request with the crash handler installed:
//   probe <null|divide|abort|throw|overflow> [viewer] [sections]
// and, started by the handler as the report viewer, records what it was asked to show
// in viewer.txt beside itself.
#include "wxQZ/Debug/CrashHandler.h"
#include "wxQZ/Prompt.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

std::string Folder(const char* program)
{
    std::string path = program;
    return path.substr(0, path.find_last_of('/') + 1);
}

volatile int g_zero = 0;

__attribute__((noinline)) int Recurse(int depth)
{
    volatile char buffer[1024];
    buffer[0] = static_cast<char>(depth);
    if (g_zero > 1)
        return 0;
    return Recurse(depth + 1) + buffer[0];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], wxQZ::CrashHandler::ShowReportOption) == 0) {
        const std::string folder = Folder(argv[0]);
        wxQZ::SetPromptFunction([&folder](const wxString& message, const wxString& caption, long) {
            std::ofstream(folder + "viewer.txt", std::ios::app) << caption.utf8_string() << '\n'
                                                                << message.utf8_string();
            return wxNO;
        });
        bool shown = wxQZ::CrashHandler::ShowReportFromFile(
            argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
        return shown ? 0 : 2;
    }
    if (argc < 2)
        return 1;
    bool viewer = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "viewer") == 0)
            viewer = true;
        if (std::strcmp(argv[i], "sections") == 0) {
            wxQZ::CrashHandler::AddToReport([] { return std::string("FIRST SECTION"); });
            wxQZ::CrashHandler::AddToReport([]() -> std::string { throw std::runtime_error("broken"); });
            wxQZ::CrashHandler::AddToReport([] { return std::string("SECOND SECTION"); });
        }
    }
    wxQZ::CrashHandler::Install(viewer);
    const std::string what = argv[1];
    if (what == "null")
        return *static_cast<volatile int*>(nullptr);
    if (what == "divide")
        return 7 / g_zero;
    if (what == "abort")
        std::abort();
    if (what == "throw")
        throw std::runtime_error("nobody catches this");
    if (what == "overflow")
        return Recurse(0);
    return 1;
}
