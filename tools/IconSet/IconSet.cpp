// Draws the program's icon set and writes it as a zip archive of PNG pictures, and the
// program's own icon as one PNG file per size, "<prefix>-<size>.png":
//   IconSet <output.zip> <prefix> <size>...
// Action icons are 24 pixels square, element icons 32 (the size of the element image
// list); "logo" and "llogo" show a resonator with its mode.

#include "IconShapes.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

using Painter = std::function<void(cairo_t*)>;

// One picture to draw. The scale comes from the width alone, so a picture twice as wide as high is
// painted in 32 by 16 units.
struct Icon {
    std::string name;
    int width;
    int height;
    Painter paint; // draws in a design space of 32 units across the width
};

// Cairo calls this with successive pieces of the encoded picture; closure is the string that
// RenderPng was given, which grows by each piece.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Paints one icon on a transparent surface and appends the encoded picture to png. The string is
// not emptied first, so callers pass a new one for each icon. Returns false when drawing or
// encoding fails.
bool RenderPng(const Icon& icon, std::string& png)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.width, icon.height);
    cairo_t* cr = cairo_create(surface);
    // A 24 pixel icon gets 0.75 pixels per unit; the 100 by 50 logo gets 3.125, which makes it 16
    // units high.
    const double scale = icon.width / 32.0;
    cairo_scale(cr, scale, scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    icon.paint(cr);
    // Cairo keeps an error in the context once it occurs, so one check after painting covers the
    // calls before it. It has to be read before the context is destroyed.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    const bool written
        = drawn && cairo_surface_write_to_png_stream(surface, AppendBytes, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// Builds the list in the order in which the archive stores it. The name plus ".png" becomes the
// entry's name, so two icons must not share one.
std::vector<Icon> AllIcons()
{
    using namespace iconset;
    std::vector<Icon> icons;
    const auto action = [&](const char* name, Painter paint) {
        icons.push_back({ name, 24, 24, std::move(paint) });
    };
    // Prefixes the name: "Group" becomes "elemGroup", which keeps element icons apart from the
    // action icons.
    const auto element = [&](const std::string& name, Painter paint) {
        icons.push_back({ "elem" + name, 32, 32, std::move(paint) });
    };

    action("About", About);
    action("Help", Help);
    action("HelpContext", HelpContext);
    action("ShowCredits", Credits);
    action("FileNew", FileNew);
    action("FileOpen", FileOpen);
    action("FileSave", FileSave);
    action("FileSaveAs", FileSaveAs);
    action("FileClose", FileClose);
    action("SetupPage", SetupPage);
    action("PrintPreview", PrintPreview);
    action("AddElements", AddElements);
    action("RemoveElements", RemoveElements);
    action("SelectAllElements", SelectAll);
    // One painter serves both directions; the lambda fixes the argument, since a Painter takes
    // only the context.
    action("EditUndo", [](cairo_t* cr) { TurnArrow(cr, false); });
    action("EditRedo", [](cairo_t* cr) { TurnArrow(cr, true); });
    action("CopyElements", Copy);
    action("CutElements", Cut);
    action("PasteElements", Paste);
    action("RenameElement", Rename);
    action("GroupElements", Group);
    action("SetupGroup", SetupGroup);
    action("GroupElementsToCavity", Cavity);
    action("FileImport", FileImport);
    action("LoopParameter", Loop);
    action("Quit", Quit);
    action("ShowElements", [](cairo_t* cr) { Pane(cr, PaneSide::Left); });
    action("ShowABCDFile", [](cairo_t* cr) { Pane(cr, PaneSide::TopLeft); });
    action("ShowElemProperties", [](cairo_t* cr) { Pane(cr, PaneSide::TopRight); });
    action("ShowLogWindow", [](cairo_t* cr) { Pane(cr, PaneSide::Bottom); });
    action("ViewWaist", ViewWaist);
    action("ViewIntensity", ViewIntensity);
    action("ViewSetup", ViewSetup);
    action("ViewLoop", ViewLoop);

    // Element types, then the categories their types fall back to.
    element("Default", ElementDefault);
    element("Beam_Basic", BeamSource);
    element("Group", Group);
    element("File", FileElement);
    element("Cavity", Cavity);
    element("CavityBeam", CavityBeam);
    element("CavityOutputCoupler", OutputCoupler);
    element("Elem_Space", Space);
    element("Elem_Material", Material);
    element("Elem_ThinLens", ThinLens);
    element("Elem_Toroid", CurvedMirror);
    element("Elem_SphericalInterface", [](cairo_t* cr) { Interface(cr, false); });
    element("Elem_SphericalMaterialInterface", [](cairo_t* cr) { Interface(cr, true); });
    element("Elem_Plate", [](cairo_t* cr) { Plate(cr, false); });
    element("Elem_MaterialPlate", [](cairo_t* cr) { Plate(cr, true); });
    element("Elem_BeamBlock", BeamBlock);
    element("Beams", BeamSource);
    element("Space", Space);
    element("Basic", ThinLens);
    element("Special", [](cairo_t* cr) { Interface(cr, false); });
    element("Plates", [](cairo_t* cr) { Plate(cr, false); });
    element("Misc", ElementDefault);

    icons.push_back({ "logo", 100, 50, Logo });
    icons.push_back({ "llogo", 320, 160, Logo });
    return icons;
}

// Writes the bytes to "<path>.part" and renames that over the target only after a successful
// close, so a failed write leaves an existing file as it was.
bool WriteFile(const std::string& path, const std::string& bytes)
{
    const wxString partial = wxString::FromUTF8(path + ".part");
    wxFFileOutputStream file(partial, "wb");
    if (!file.IsOk() || !file.WriteAll(bytes.data(), bytes.size()) || !file.Close())
        return false;
    return wxRenameFile(partial, wxString::FromUTF8(path), true);
}

// Runs the same painter anew for each size instead of scaling one picture. Stops at the first
// failure; sizes already written stay.
bool WriteProgramIcons(const std::string& prefix, const std::vector<int>& sizes)
{
    for (int size : sizes) {
        std::string png;
        const std::string path = prefix + "-" + std::to_string(size) + ".png";
        if (!RenderPng({ path, size, size, iconset::ProgramIcon }, png) || !WriteFile(path, png)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

// Checks the arguments, writes the archive and then the program icons. Returns 2 for wrong
// arguments and 1 when drawing or writing fails.
int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    // atoi gives 0 for text that is not a number, so the range check rejects that too. With argc
    // below 4 there is no size at all.
    if (argc < 4
        || std::any_of(sizes.begin(), sizes.end(), [](int size) { return size <= 0 || size > 1024; })) {
        std::fprintf(stderr, "usage: %s <output.zip> <program icon prefix> <size>...\n", argv[0]);
        return 2;
    }
    const wxString target = wxString::FromUTF8(argv[1]);
    // The archive grows under this name and takes the target's only once complete, so a failed run
    // leaves an earlier archive in place.
    const wxString partial = target + ".part";
    {
        wxFFileOutputStream file(partial, "wb");
        if (!file.IsOk()) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
        wxZipOutputStream zip(file);
        // A fixed time stamp keeps the archive the same from build to build.
        const wxDateTime stamp(1, wxDateTime::Jan, 2026);
        for (const Icon& icon : AllIcons()) {
            std::string png;
            if (!RenderPng(icon, png)) {
                std::fprintf(stderr, "cannot draw %s\n", icon.name.c_str());
                return 1;
            }
            zip.PutNextEntry(wxString::FromUTF8(icon.name + ".png"), stamp);
            zip.Write(png.data(), png.size());
        }
        // The zip is closed first, since closing it writes the archive's directory into file.
        // Leaving the block then ends both streams before the rename.
        if (!zip.Close() || !file.Close()) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }
    if (!wxRenameFile(partial, target, true)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return WriteProgramIcons(argv[2], sizes) ? 0 : 1;
}
