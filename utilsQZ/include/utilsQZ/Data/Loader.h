#pragma once

#include "utilsQZ/Export.h"

#include <fstream>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

namespace Data {

class Set;

// Reads a file into a set, row by row: values go to columns 0, 1, 2, ... of the current
// row; a short row is padded with SKIP, so all columns stay equally long.
class UTILSQZ_API Loader {
public:
    Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    virtual ~Loader();

    // Opens fileName, reads it and closes it; false when it cannot be opened or read.
    bool Load(Set* set, const std::string& fileName);
    // Reads the stream; new rows follow those the set already holds.
    virtual bool Load(Set* set, std::istream* stream);

protected:
    virtual std::istream* DoOpen();
    virtual void DoClose();
    virtual bool DoLoad() = 0;

    void PushValue(double value);
    void FinishRow();

    Set* m_set = nullptr;
    std::string m_filename;
    std::istream* m_stream = nullptr;
    // The file stream that DoOpen made, reading through its own large buffer.
    struct ReadBuffer;
    std::unique_ptr<ReadBuffer> m_readBuffer;
    unsigned m_column = 0;
    unsigned m_rows = 0;
};

// The process-wide loader that picks the real loader by the file name's extension.
class UTILSQZ_API AutoLoader : public Loader {
public:
    // The one instance, made on first use with "*" read as column text.
    static AutoLoader* Get();
    static void Free();
    static AutoLoader* autoLoader_;

    // Deletes every registered loader.
    void Clear();
    // Registers loader for a file-name pattern such as "*.spe"; the auto loader owns it
    // and deletes a loader it replaces.
    void Register(const std::string& pattern, std::unique_ptr<Loader> loader);
    // The loader of the first pattern without '*' that matches the extension, else of
    // the first matching pattern in byte order; null when none matches.
    Loader* GetLoader(const std::string& fileName) const;

    using Loader::Load;
    bool Load(Set* set, std::istream* stream) override;

protected:
    std::istream* DoOpen() override;
    bool DoLoad() override;

private:
    AutoLoader() = default;
    std::map<std::string, std::unique_ptr<Loader>> m_loaders;
};

} // namespace Data

// Case-blind match of text against a pattern of '*' (any run), '?' (one character) and
// '\' escaping '*' or '?'.
UTILSQZ_API bool WildcardMatch(const std::string& text, const std::string& pattern);
