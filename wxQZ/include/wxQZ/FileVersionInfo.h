#pragma once

#include "wxQZ/Export.h"

#include <string>

namespace wxQZ {

// The version strings of a module: product name, product and file version, company,
// dates and the program's own strings. A module's version block lists its
// translations (language and code page as eight hexadecimal digits, 040904B0 for US
// English in Unicode) and holds the strings once per translation.
//
// The block is INI text linked into the module as the data block "fileVersionInfo"
// (see IniFile for the grammar): a line "Translation=" with pairs of language and code
// page numbers, then one section per translation. A reader made from text (FromData)
// has no translations and reads the keys written before any section header.
class WXQZ_API FileVersionInfo {
public:
    class Impl;

    // An empty reader: isOk() is false.
    FileVersionInfo();
    // The block of the loaded module with this file name; a module that is not loaded
    // or has no block gives a reader whose isOk() is false.
    explicit FileVersionInfo(const std::string& filename);
    FileVersionInfo(FileVersionInfo&& other) noexcept;
    FileVersionInfo& operator=(FileVersionInfo&& other) noexcept;
    FileVersionInfo(const FileVersionInfo&) = delete;
    FileVersionInfo& operator=(const FileVersionInfo&) = delete;
    virtual ~FileVersionInfo();

    // Full file name of the loaded module called `moduleName` (plain name such as "wxQZ"
    // or "libwxQZ.so", or a full file name); the program's for an empty name; empty
    // when no such module is loaded.
    static std::string FileNameFromModuleName(const std::string& moduleName);
    // The reader of that module's block; empty when the module is not loaded.
    static FileVersionInfo FromModuleName(const std::string& moduleName);
    // A reader of INI text; empty for an empty text.
    static FileVersionInfo FromData(const std::string& text);

    const std::string& getFilename() const;
    bool isOk() const;
    // The first translation listed; empty when there is none.
    std::string getDefaultTranslation() const;
    // The value of `key` in the first translation that has a non-empty one; else the
    // value stored without translation; empty when nothing is found.
    std::string getStringFileInfo(const std::string& key) const;
    std::string getStringFileInfo(const std::string& key, const std::string& translation) const;

private:
    explicit FileVersionInfo(Impl* impl);

    Impl* m_impl = nullptr;
};

} // namespace wxQZ
