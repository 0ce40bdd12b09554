#include "wxQZ/UI/FileHistoryMenu.h"

#include "wxQZ/Config.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/XmlWriter.h"

#include <string>
#include <vector>
#include <wx/control.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace wxQZ {

wxDEFINE_EVENT(wxEVT_HISTORY_FILE_OPEN, wxCommandEvent);

namespace {

// Each file is an element of its own below the list's path, newest first: a file name
// may be 4095 bytes of characters XML writes as five or six, and one element holding
// every name as an attribute outgrew the longest tag the settings reader takes.
const wxString EntryName = "file";
// The name as it is, or, when it holds a character XML cannot hold, its UTF-8 bytes in
// the settings' binary form, so that the name comes back unchanged either way.
const wxString NameKey = "name";
const wxString EncodedNameKey = "utf8";

wxString WithSlash(const wxString& path)
{
    return path.EndsWith("/") ? path : path + "/";
}

wxString EntryPath(const wxString& base, size_t index)
{
    return base + EntryName + (index == 0 ? wxString() : wxString::Format("#%d", static_cast<int>(index)));
}

// The attributes "file1", "file2", ... of one element in which earlier versions kept the
// list.
wxString SlotKey(const wxString& base, size_t slot)
{
    return base + wxString::Format("file%d", static_cast<int>(slot + 1));
}

bool XmlHolds(const wxString& text)
{
    for (const wxUniChar c : text)
        if (!IsXmlCharacter(c.GetValue()))
            return false;
    return true;
}

std::vector<wxString> ReadNames(const Config& config, const wxString& base, size_t count)
{
    std::vector<wxString> names;
    AParamSource::Ptr entry = config.queryNode(base + EntryName);
    if (!entry) {
        for (size_t i = 0; i < count; ++i)
            names.push_back(config.getString(SlotKey(base, i), wxString()));
        return names;
    }
    for (; entry && names.size() < count; entry = entry->queryNextNode()) {
        wxString name;
        std::string bytes;
        if (entry->queryString(NameKey, name))
            names.push_back(name);
        else if (entry->queryBinString(EncodedNameKey, bytes))
            names.push_back(wxString::FromUTF8(bytes));
    }
    return names;
}

RecentFiles ReadFiles(const wxString& base, unsigned int max)
{
    const Config& config = Manager<Config>::Get();
    const size_t count = RecentFiles::SlotCount(config.getInt(base + "max", static_cast<long>(max)));
    std::vector<int> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back(static_cast<int>(wxNewId()));
    return RecentFiles(ids, ReadNames(config, base, count));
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
    while (config.removeNode(m_configPath + EntryName)) { }
    for (size_t i = 0; i < static_cast<size_t>(RecentFiles::MAX_SLOTS); ++i)
        config.removeParam(SlotKey(m_configPath, i));
    size_t written = 0;
    for (const RecentFiles::File& file : m_files.Slots()) {
        if (file.name.empty())
            continue;
        AParamSource::Ptr entry = config.getNode(EntryPath(m_configPath, written++));
        if (!entry)
            continue;
        if (XmlHolds(file.name))
            entry->setString(NameKey, file.name);
        else
            entry->setBinString(EncodedNameKey, file.name.utf8_string());
    }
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
