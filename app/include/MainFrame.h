#pragma once

#include <wx/frame.h>

// The program's top-level window.
class MainFrame : public wxFrame {
public:
    explicit MainFrame(const wxString& title);
};
