#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/UI/RecentFiles.h"

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/string.h>

class wxWindow;

namespace wxQZ {

// A recent file was chosen: the event's string is its name.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_HISTORY_FILE_OPEN, wxCommandEvent);

// The menu of the files used last, newest first, kept in the settings below configPath:
// "max", and one element "file" a file, newest first (the attributes "file1" ... "fileN"
// of earlier versions are read when there is none). It sits on its window's event
// handlers so that it sees the commands of its items; choosing one sends
// wxEVT_HISTORY_FILE_OPEN, first through the window's handlers, then to the event bus.
// Labels show file names as they are ("&" included).
class WXQZ_API FileHistoryMenu : public wxMenu {
public:
    FileHistoryMenu(wxWindow* window, const wxString& configPath, unsigned int max);
    ~FileHistoryMenu() override;

    // Puts the file at the top (moving it when listed already, under exactly that
    // name) and saves the list; an empty name changes nothing.
    void SetRecentFile(const wxString& file);
    // Moves the slot at index to the front; neither the menu nor the settings change.
    void MoveFileToFront(unsigned int index);
    // Writes every listed file, in slot order; any name comes back unchanged.
    void SaveToConfig();
    wxString GetFileFromId(int id) const;

    void OnMenuSelected(wxCommandEvent& event);

    const RecentFiles& GetFiles() const { return m_files; }

private:
    // Makes the items those of the listed files, in slot order.
    void Mirror();

    wxWindow* m_window;
    wxString m_configPath;
    RecentFiles m_files;
};

} // namespace wxQZ
