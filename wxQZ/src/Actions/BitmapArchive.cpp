/*
 * Keeps bitmaps under names and hands them out on request, building some of them only when first
 * asked for. Registering a plain name also stores a recipe for its grey version, under the same
 * name with '#' in front. An archive file can fill the map too, with its images registered one by
 * one as they are decoded. An unknown name gets the picture stored under the empty name, which the
 * constructor puts there before anything else.
 */
#include "wxQZ/BitmapArchive.h"

#include <memory>
#include <wx/archive.h>
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace wxQZ {

namespace {

// Hides the file's seekability from the archive reader, so that it reads the entries
// one after the other and keeps what precedes damage at the end of the file, instead
// of refusing a file whose directory at the end is missing.
class ForwardOnlyStream : public wxFilterInputStream {
public:
    explicit ForwardOnlyStream(wxInputStream& stream)
        : wxFilterInputStream(stream)
    {
    }
    bool IsSeekable() const override { return false; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        const size_t read = m_parent_i_stream->Read(buffer, size).LastRead();
        // The filter has an error state of its own, so the parent's end of file or failure must be
        // copied for the archive reader to notice it.
        m_lasterror = m_parent_i_stream->GetLastError();
        return read;
    }
    wxFileOffset OnSysSeek(wxFileOffset, wxSeekMode) override { return wxInvalidOffset; }
    wxFileOffset OnSysTell() const override { return wxInvalidOffset; }
};

} // namespace

BitmapArchive::BitmapArchive()
{
    RegisterBitmap(wxString(), [] { return wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR); });
}

BitmapArchive::BitmapArchive(const wxString& path)
    : BitmapArchive()
{
    LoadBitmapsFromArchive(path);
}

BitmapArchive::~BitmapArchive() = default;

void BitmapArchive::RegisterBitmap(const wxString& name, const wxBitmap& bitmap)
{
    m_bitmaps[name] = Entry { bitmap, nullptr };
    RegisterGreyCompanion(name);
}

void BitmapArchive::RegisterBitmap(const wxString& name, std::function<wxBitmap()> make)
{
    m_bitmaps[name] = Entry { wxBitmap(), std::move(make) };
    RegisterGreyCompanion(name);
}

// Registering a name again also resets its grey version. A separate picture for '#save' therefore
// has to be registered after 'save', or the derived one replaces it.
void BitmapArchive::RegisterGreyCompanion(const wxString& name)
{
    if (name.StartsWith("#"))
        return;
    m_bitmaps["#" + name] = Entry { wxBitmap(), [this, name] {
                                       const wxBitmap& bitmap = GetBitmap(name);
                                       return bitmap.IsOk() ? wxBitmap(bitmap.ConvertToImage().ConvertToGreyscale())
                                                            : wxBitmap();
                                   } };
}

const wxBitmap& BitmapArchive::GetBitmap(const wxString& name) const
{
    auto it = m_bitmaps.find(name);
    if (it == m_bitmaps.end())
        it = m_bitmaps.find(wxString());
    Entry& entry = it->second;
    if (entry.make) {
        // Cleared first: making a companion looks up its plain picture.
        const std::function<wxBitmap()> make = std::move(entry.make);
        entry.make = nullptr;
        entry.bitmap = make();
    }
    // The reference points into the map: registering the same name again changes the bitmap behind
    // it.
    return entry.bitmap;
}

bool BitmapArchive::LoadBitmapsFromArchive(const wxString& path)
{
    const wxArchiveClassFactory* factory = wxArchiveClassFactory::Find(path, wxSTREAM_FILEEXT);
    if (!factory)
        factory = wxArchiveClassFactory::Find("X.zip", wxSTREAM_FILEEXT);
    if (!factory)
        return false;

    // Failures are told by the result alone.
    wxLogNull quiet;
    wxFFileInputStream file(path, "rb");
    if (!file.IsOk())
        return false;
    char prefix[2] = {};
    if (file.Read(prefix, 2).LastRead() != 2)
        return false;
    // The two bytes 'QZ' may precede the archive proper and then stay skipped. Other bytes already
    // belong to the archive, so reading starts over.
    if (prefix[0] != 'Q' || prefix[1] != 'Z')
        file.SeekI(0);

    // The archive reads through this stream and this stream through the file, neither owning its
    // source, so the order of declaration matters.
    ForwardOnlyStream forward(file);
    std::unique_ptr<wxArchiveInputStream> archive(factory->NewStream(forward));
    if (!archive)
        return false;
    for (std::unique_ptr<wxArchiveEntry> entry(archive->GetNextEntry()); entry;
         entry.reset(archive->GetNextEntry())) {
        if (entry->IsDir())
            continue;
        wxString name, ext;
        // Folder and extension are dropped: 'a/save.png' and 'b/save.bmp' both become 'save', and
        // the later one wins.
        wxFileName::SplitPath(entry->GetName(wxPATH_NATIVE), nullptr, &name, &ext);
        if (ext.empty())
            continue;
        wxImageHandler* handler = wxImage::FindHandler(ext, wxBITMAP_TYPE_ANY);
        if (!handler)
            continue;
        wxImage image;
        if (!handler->LoadFile(&image, *archive, false, 0) || !image.IsOk())
            continue;
        RegisterBitmap(name, wxBitmap(image));
    }
    // The loop ends at damage as well as at the end, and Eof tells them apart. Bitmaps registered
    // before a failure stay.
    return archive->Eof();
}

void BitmapArchive::GetBitmaps(wxArrayString& names) const
{
    // Names are appended to what the array already holds.
    for (const auto& [name, bitmap] : m_bitmaps) {
        if (!name.empty() && !name.StartsWith("#"))
            names.Add(name);
    }
}

} // namespace wxQZ
