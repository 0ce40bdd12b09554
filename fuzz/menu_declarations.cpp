// Menu paths and specifications come from the program and from hand-edited settings:
// any sequence of declarations must leave a consistent tree, and a declared path must
// be found afterwards. One line per call: an operation letter, the path, a tab, the
// specification. D declares, R declares with replace, I inserts at the end, S at the
// start, H asks HasMenu.
#include "wxQZ/Config.h"
#include "wxQZ/UI/MenuPath.h"
#include "wxQZ/UI/UIManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <wx/debug.h>
#include <wx/init.h>

namespace {

void Quiet(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
}

void Check(const wxQZ::UIManager::MenuItem& item, size_t& count)
{
    for (const wxQZ::UIManager::MenuItem& child : item.m_children) {
        if (child.m_parent != &item || child.m_key != wxQZ::MenuKey(child.m_text))
            __builtin_trap();
        ++count;
        Check(child, count);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static const bool ready = [] {
        wxSetAssertHandler(&Quiet);
        const std::string settings = "/tmp/resonara-fuzz-menus-" + std::to_string(getpid()) + ".config";
        return wxQZ::Config::Load(wxString::FromUTF8(settings), nullptr);
    }();
    (void)ready;
    const wxString input = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    wxQZ::UIManager ui;
    size_t calls = 0;
    for (size_t start = 0; start < input.length() && calls < 64; ++calls) {
        size_t end = input.find('\n', start);
        if (end == wxString::npos)
            end = input.length();
        const wxString line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        const wxString path = line.Mid(1).BeforeFirst('\t');
        const wxString spec = line.Mid(1).AfterFirst('\t');
        switch (static_cast<wchar_t>(line[0])) {
        case 'D':
        case 'R':
            ui.DeclareMenu(path, spec, line[0] == 'R');
            if (!ui.HasMenu(path))
                __builtin_trap();
            break;
        case 'I':
        case 'S':
            ui.InsertToMenu(path, spec, line[0] == 'S');
            if (!ui.HasMenu(path))
                __builtin_trap();
            break;
        default:
            ui.HasMenu(path);
        }
    }
    size_t count = 0;
    Check(ui.GetRoot(), count);
    return 0;
}
