/*
 * Looks up version strings such as those linked into a program or library. The text is INI data
 * whose section names are translations, and it comes either from a module's resource or directly
 * from the caller. The public class owns one Impl and forwards to it; without one, every query
 * gives an empty result. A module must be loaded before it is queried, since loading parses the
 * text and fills the list of translations that the lookup follows.
 */
#include "wxQZ/FileVersionInfo.h"

#include "LoadedModules.h"
#include "wxQZ/IniFile.h"
#include "wxQZ/ResourceLoader.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace wxQZ {

// Common base of the two sources. It is deleted through this type, hence the virtual destructor.
// The translation list stays empty unless a Module fills it.
class FileVersionInfo::Impl {
public:
    class Module;
    class Ini;

    explicit Impl(std::string filename)
        : m_filename(std::move(filename))
    {
    }
    virtual ~Impl() = default;
    virtual bool isOk() const = 0;
    virtual std::string getString(const std::string& key, const std::string& translation) const = 0;
    virtual bool load() = 0;

    std::string m_filename;
    std::vector<std::string> m_translations;
};

// Version text kept as INI sections; the section is the translation.
class FileVersionInfo::Impl::Ini : public Impl {
public:
    using Impl::Impl;

    bool isOk() const override { return !m_ini.sections().empty(); }

    std::string getString(const std::string& key, const std::string& translation) const override
    {
        const IniFile::Section* section = m_ini.getSectionOrNull(translation);
        return section ? section->valueOrDefault(key, std::string()) : std::string();
    }

    // Reads the module's linked version text.
    bool load() override
    {
        std::string text = ResourceLoader(m_filename).loadBinaryResource("fileVersionInfo", nullptr);
        if (!text.empty())
            m_ini.parse(text.c_str());
        return !text.empty();
    }

    IniFile m_ini;
};

// The module's version block with its list of translations.
class FileVersionInfo::Impl::Module : public Impl::Ini {
public:
    using Ini::Ini;

    // Judged by the raw block, so a block without a single readable key still counts as present.
    bool isOk() const override { return !m_block.empty(); }

    std::string getString(const std::string& key, const std::string& translation) const override
    {
        std::string value = Ini::getString(key, translation);
        // A string stored with its terminating zero comes back without it.
        if (!value.empty() && value.back() == '\0')
            value.pop_back();
        return value;
    }

    bool load() override
    {
        m_block = ResourceLoader(m_filename).loadBinaryResource("fileVersionInfo", nullptr);
        // A failed load leaves the object in place with its file name, and isOk tells the
        // difference.
        if (m_block.empty())
            return false;
        m_ini.parse(m_block.c_str());
        // The translations are themselves a value in the text, so parsing has to come first.
        readTranslations(Ini::getString("Translation", ""));
        return true;
    }

    // Language and code page as the block lists them, e.g. 0x0409 1200 for US English
    // in Unicode: 040904B0.
    static std::string TranslateTranslation(int language, int codePage)
    {
        // Eight hexadecimal digits and the terminating zero. The masks below hold each number to
        // four digits, so the text always fits.
        char text[9];
        std::snprintf(text, sizeof text, "%04X%04X", static_cast<unsigned>(language) & 0xFFFFu,
            static_cast<unsigned>(codePage) & 0xFFFFu);
        return text;
    }

private:
    // Pairs of numbers (decimal, or hexadecimal with 0x), separated by blanks or commas.
    void readTranslations(const std::string& list)
    {
        std::vector<long> numbers;
        const char* p = list.c_str();
        for (;;) {
            while (*p == ' ' || *p == '\t' || *p == ',')
                ++p;
            if (!*p)
                break;
            char* next = nullptr;
            // Base 0 lets strtol recognise the 0x prefix by itself.
            long number = std::strtol(p, &next, 0);
            // Nothing could be read as a number: the list ends here and the numbers before it
            // still count.
            if (next == p)
                break;
            numbers.push_back(number);
            p = next;
        }
        // Stepping in pairs drops an unpaired last number: 0x0409, 1200, 0x0407 yields just
        // 040904B0.
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
            m_translations.push_back(
                TranslateTranslation(static_cast<int>(numbers[i]), static_cast<int>(numbers[i + 1])));
    }

    std::string m_block;
};

FileVersionInfo::FileVersionInfo() = default;

// Takes ownership of the given object.
FileVersionInfo::FileVersionInfo(Impl* impl)
    : m_impl(impl)
{
}

FileVersionInfo::FileVersionInfo(const std::string& filename)
    : m_impl(new Impl::Module(filename))
{
    // The result is not needed here, because isOk reports the same state later.
    m_impl->load();
}

FileVersionInfo::FileVersionInfo(FileVersionInfo&& other) noexcept
    : m_impl(std::exchange(other.m_impl, nullptr))
{
}

FileVersionInfo& FileVersionInfo::operator=(FileVersionInfo&& other) noexcept
{
    // Without this test, assigning an object to itself would delete the Impl and lose it.
    if (this != &other) {
        delete m_impl;
        m_impl = std::exchange(other.m_impl, nullptr);
    }
    return *this;
}

FileVersionInfo::~FileVersionInfo()
{
    delete m_impl;
}

// An empty module name stands for the running program.
std::string FileVersionInfo::FileNameFromModuleName(const std::string& moduleName)
{
    if (moduleName.empty())
        return ExecutablePath();
    return GetLoadedDllPath(moduleName);
}

FileVersionInfo FileVersionInfo::FromModuleName(const std::string& moduleName)
{
    std::string filename = FileNameFromModuleName(moduleName);
    // A module whose path is not known gives an object that is not ok.
    return filename.empty() ? FileVersionInfo() : FileVersionInfo(filename);
}

FileVersionInfo FileVersionInfo::FromData(const std::string& text)
{
    if (text.empty())
        return FileVersionInfo();
    auto* ini = new Impl::Ini(std::string());
    // The text is already at hand, so it is parsed directly and load is not called. No translation
    // list is built on this route.
    ini->m_ini.parse(text.c_str());
    return FileVersionInfo(ini);
}

const std::string& FileVersionInfo::getFilename() const
{
    // Static, so that the returned reference stays valid when there is no Impl.
    static const std::string none;
    return m_impl ? m_impl->m_filename : none;
}

bool FileVersionInfo::isOk() const
{
    return m_impl && m_impl->isOk();
}

std::string FileVersionInfo::getDefaultTranslation() const
{
    return isOk() && !m_impl->m_translations.empty() ? m_impl->m_translations.front() : std::string();
}

// Tries the listed translations in their order and takes the first value that is not empty, so an
// empty entry counts as missing. One last lookup outside the list follows.
std::string FileVersionInfo::getStringFileInfo(const std::string& key) const
{
    if (!isOk())
        return {};
    for (const std::string& translation : m_impl->m_translations) {
        std::string value = m_impl->getString(key, translation);
        if (!value.empty())
            return value;
    }
    return m_impl->getString(key, "");
}

// Looks in the named translation alone, without falling back to the others.
std::string FileVersionInfo::getStringFileInfo(const std::string& key, const std::string& translation) const
{
    return isOk() ? m_impl->getString(key, translation) : std::string();
}

} // namespace wxQZ
