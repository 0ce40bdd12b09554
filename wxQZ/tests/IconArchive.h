/*
 * Builds PNG pictures and zip archives in memory and hands them over as byte strings, so tests
 * need no files on disk. The bytes of a picture can serve as the data of an archive entry.
 */
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

// Small icon sets made on the spot: one-colour PNG pictures packed into zip archives.

struct ZipEntry {
    std::string name; // a trailing "/" makes a folder entry
    std::string data;
};

inline std::string Png(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    // wxImage can write PNG only once a handler for it is registered; the check avoids registering
    // the handlers again on later calls.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    // The bytes may include zeros, so the string is sized from the stream and not from a
    // terminator.
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

inline std::string Zip(const std::vector<ZipEntry>& entries)
{
    wxMemoryOutputStream out;
    {
        // The inner block ends the life of the zip stream before the bytes are read: closing it
        // writes the archive's directory, without which the archive is incomplete.
        wxZipOutputStream zip(out);
        for (const ZipEntry& e : entries) {
            if (!e.name.empty() && e.name.back() == '/') {
                // A folder entry has no content, so its data is ignored.
                zip.PutNextDirEntry(wxString::FromUTF8(e.name));
                continue;
            }
            zip.PutNextEntry(wxString::FromUTF8(e.name));
            zip.Write(e.data.data(), e.data.size());
        }
    }
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The colour of the top-left pixel.
inline wxColour Pixel(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}
