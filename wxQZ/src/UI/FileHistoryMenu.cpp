#include "wxQZ/UI/FileHistoryMenu.h"

#include "wxQZ/Config.h"
#include "wxQZ/EventManager.h"

#include <wx/control.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace wxQZ {

wxDEFINE_EVENT(wxEVT_HISTORY_FILE_OPEN, wxCommandEvent);

namespace {

wxString WithSlash(const wxString& path)
{
    return path.EndsWith("/") ? path : path + "/";
}

wxString SlotKey(const wxString& base, size_t slot)
{
    return base + wxString::Format("file%d", static_cast<int>(slot + 1));
}

RecentFiles ReadFiles(const wxString& base, unsigned int max)
{
    const Config& config = Manager<Config>::Get();
    const size_t count = RecentFiles::SlotCount(config.getInt(base + "max", static_cast<long>(max)));
    std::vector<int> ids;
    std::vector<wxString> names;
    for (size_t i = 0; i < count; ++i) {
        ids.push_back(static_cast<int>(wxNewId()));
        names.push_back(config.getString(SlotKey(base, i), wxString()));
    }
    return RecentFiles(ids, names);
}

} // namespace

FileHistoryMenu::FileHistoryMenu(wxWindow* window, const wxString& configPath, unsigned int max)
    : wxMenu(0)
    , m_window(window)
    , m_configPath(WithSlash(configPath))
    , m_files(ReadFiles(m_configPath, max))
{
    Mirror();
    if (m_window)
        m_window->PushEventHandler(this);
    Bind(wxEVT_MENU, &FileHistoryMenu::OnMenuSelected, this);
}

FileHistoryMenu::~FileHistoryMenu()
{
    if (m_window)
        m_window->RemoveEventHandler(this);
}

void FileHistoryMenu::Mirror()
{
    while (GetMenuItemCount() > 0)
        Destroy(FindItemByPosition(GetMenuItemCount() - 1));
    for (const RecentFiles::File& file : m_files.Slots())
        if (!file.name.empty())
            Append(file.id, wxControl::EscapeMnemonics(file.name));
}

void FileHistoryMenu::SetRecentFile(const wxString& file)
{
    if (!m_files.Add(file))
        return;
    Mirror();
    SaveToConfig();
}

void FileHistoryMenu::MoveFileToFront(unsigned int index)
{
    m_files.MoveToFront(index);
}

void FileHistoryMenu::SaveToConfig()
{
    Config& config = Manager<Config>::Get();
    for (size_t i = 0; i < m_files.Slots().size(); ++i)
        config.setString(SlotKey(m_configPath, i), m_files.Slots()[i].name);
}

wxString FileHistoryMenu::GetFileFromId(int id) const
{
    return m_files.FileOf(id);
}

void FileHistoryMenu::OnMenuSelected(wxCommandEvent& event)
{
    const wxString file = GetFileFromId(event.GetId());
    if (file.empty()) {
        event.Skip();
        return;
    }
    wxCommandEvent open(wxEVT_HISTORY_FILE_OPEN, 0);
    open.SetString(file);
    open.SetEventObject(this);
    if (ProcessEvent(open))
        return;
    if (m_window && m_window->GetEventHandler()->ProcessEvent(open))
        return;
    Manager<EventManager>::Get().ProcessEvent(open);
}

} // namespace wxQZ
