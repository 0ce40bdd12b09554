#pragma once

#include <cairo.h>

// The pictures of the icon set, each drawn into a design space 32 units wide.
namespace iconset {

enum class PaneSide { Left, TopLeft, TopRight, Bottom };

// Actions.
void About(cairo_t* cr);
void Help(cairo_t* cr);
void HelpContext(cairo_t* cr);
void Credits(cairo_t* cr);
void FileNew(cairo_t* cr);
void FileOpen(cairo_t* cr);
void FileSave(cairo_t* cr);
void FileSaveAs(cairo_t* cr);
void FileClose(cairo_t* cr);
void SetupPage(cairo_t* cr);
void PrintPreview(cairo_t* cr);
void AddElements(cairo_t* cr);
void RemoveElements(cairo_t* cr);
void SelectAll(cairo_t* cr);
void TurnArrow(cairo_t* cr, bool clockwise);
void Copy(cairo_t* cr);
void Cut(cairo_t* cr);
void Paste(cairo_t* cr);
void Rename(cairo_t* cr);
void SetupGroup(cairo_t* cr);
void FileImport(cairo_t* cr);
void Loop(cairo_t* cr);
void Quit(cairo_t* cr);
void Pane(cairo_t* cr, PaneSide side);
void ViewWaist(cairo_t* cr);
void ViewIntensity(cairo_t* cr);
void ViewSetup(cairo_t* cr);
void ViewLoop(cairo_t* cr);

// Optical elements. An element that acts at one place (a mirror, a lens, an interface, a
// block) has that place on the axis at the middle column: the beam plot centres the
// pictures on the elements' positions.
void ElementDefault(cairo_t* cr);
void BeamSource(cairo_t* cr);
void Group(cairo_t* cr);
void FileElement(cairo_t* cr);
void Cavity(cairo_t* cr);
void CavityBeam(cairo_t* cr);
void OutputCoupler(cairo_t* cr);
void Space(cairo_t* cr);
void Material(cairo_t* cr);
void ThinLens(cairo_t* cr);
void CurvedMirror(cairo_t* cr);
void Interface(cairo_t* cr, bool material);
void Plate(cairo_t* cr, bool material);
void BeamBlock(cairo_t* cr);

// A resonator with its mode, for the logo pane (any width, half as high).
void Logo(cairo_t* cr);
// The program's own icon: the logo's resonator on a square tile.
void ProgramIcon(cairo_t* cr);

} // namespace iconset
