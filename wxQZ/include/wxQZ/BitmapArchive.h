#pragma once

#include "wxQZ/Export.h"

#include <functional>
#include <map>
#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/string.h>

namespace wxQZ {

// A store of bitmaps by name, filled from an icon set archive. Every plain name also
// gets a greyscale companion under "#" + name (the disabled look), and a lookup of a
// missing name yields the default bitmap held under the empty name. Companions and
// stock pictures are made when first asked for, on the thread that runs the windows.
class WXQZ_API BitmapArchive {
public:
    BitmapArchive();
    // Loads the icon set at path; a failure leaves only what could be read.
    explicit BitmapArchive(const wxString& path);
    virtual ~BitmapArchive();

    BitmapArchive(const BitmapArchive&) = delete;
    BitmapArchive& operator=(const BitmapArchive&) = delete;

    // Stores bitmap under name and, unless name begins with "#", its greyscale
    // companion under "#" + name.
    void RegisterBitmap(const wxString& name, const wxBitmap& bitmap);
    // Stores a bitmap that make draws when the name is first asked for, and its
    // greyscale companion as RegisterBitmap does.
    void RegisterBitmap(const wxString& name, std::function<wxBitmap()> make);

    // Registers every picture of the archive at path (an optional "QZ" in front of
    // it, the format chosen by the extension, zip by default) under its base name.
    // True when the whole archive was read; pictures read before damage stay.
    bool LoadBitmapsFromArchive(const wxString& path);

    // Appends every registered plain name (not the empty name, no "#" companions).
    void GetBitmaps(wxArrayString& names) const;

    bool HasBitmap(const wxString& name) const { return m_bitmaps.find(name) != m_bitmaps.end(); }

    const wxBitmap& GetBitmap(const wxString& name) const;

private:
    // Asking the toolkit's theme for a stock picture, or greying every picture of the
    // set, costs more start-up time than the few pictures ever shown repay.
    struct Entry {
        wxBitmap bitmap;
        std::function<wxBitmap()> make;
    };

    void RegisterGreyCompanion(const wxString& name);

    mutable std::map<wxString, Entry> m_bitmaps;
};

} // namespace wxQZ
