#pragma once

#include "FileManagerTestSupport.h"

#include <string>
#include <wx/frame.h>
#include <wx/string.h>

class ABCDFile;
class wxABCDFrame;
class wxCommandProcessor;
namespace ABCD {
class Element;
}
namespace wxQZ {
class TextCtrl;
}

namespace paneltest {

// Element nodes of `count` spaces and toroidal mirrors in turn, named "Space 2",
// "Mirror 3", ... by their ids: rows of two kinds for the "Summary" page.
std::string SpacesAndMirrors(int count);

// Open documents with the shipped element layouts and materials, and a shown frame to
// hold the panel under test.
class ElementPanelTest : public filetest::FileManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a set-up with those top-level element nodes and makes it active.
    ABCDFile* Load(const std::string& name, const std::string& elements);
    wxCommandProcessor& History(ABCDFile* file);
    // Announces the element as the one the user works on, as the element trees do.
    static void Select(ABCDFile* file, ABCD::Element* element);
    // What the user types into the field, committed with Return.
    static void Type(wxQZ::TextCtrl* field, const wxString& text);
    static std::string Parameter(const ABCD::Element* element, const std::string& name);

    wxFrame* frame = nullptr;
};

// The program's own frame over those documents, with its panels and actions.
class MainFramePanelTest : public ElementPanelTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    // The frame goes before its documents close.
    void TearDown() override;
    // Gives the window (or the editor it holds) the keyboard focus.
    static bool Focus(wxWindow* window);
    // The properties panel's editor of that parameter.
    wxQZ::TextCtrl* Editor(const wxString& name) const;

    wxABCDFrame* main = nullptr;
};

} // namespace paneltest
