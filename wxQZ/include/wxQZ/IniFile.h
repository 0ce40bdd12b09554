#pragma once

#include "wxQZ/Export.h"

#include <map>
#include <string>
#include <vector>

namespace wxQZ {

// INI text as named sections of key/value pairs; names are compared byte for byte.
//
// Grammar read by parse(): keys and section names are runs of ASCII letters and
// digits. "[name]" followed by the line end starts a section (keys before any header
// go to the section with the empty name). "key = value" stores a value: unquoted it
// runs to the line end, trailing blanks dropped; quoted (with " or ') it knows the
// escapes \" \' \0 \\ \b \n \r \t, and adjacent quoted strings are joined. A backslash
// at the line end continues the line. A line starting with '#' is a comment; any
// other line that does not fit is ignored.
class WXQZ_API IniFile {
public:
    class WXQZ_API Section {
    public:
        const std::map<std::string, std::string>& entries() const { return m_entries; }
        std::vector<std::string> keys() const;
        bool contains(const std::string& key) const;
        // Throws std::invalid_argument for a missing key.
        const std::string& value(const std::string& key) const;
        const std::string& valueOrDefault(const std::string& key, const std::string& defaultValue) const;
        void set(const std::string& key, std::string value);

    private:
        std::map<std::string, std::string> m_entries;
    };

    // Reads the text up to its first zero byte and adds its keys to the sections.
    // Never fails: what does not fit the grammar is skipped.
    void parse(const char* text);

    const std::map<std::string, Section>& sections() const { return m_sections; }
    std::vector<std::string> sectionNames() const;
    bool contains(const std::string& name) const;
    // Both throw std::invalid_argument for a missing section.
    Section& section(const std::string& name);
    const Section& section(const std::string& name) const;
    const Section* getSectionOrNull(const std::string& name) const;
    Section& getOrCreateSection(const std::string& name);
    // The section takes over the entries of `section`, dropping its own.
    void set(std::string name, Section section);

private:
    std::map<std::string, Section> m_sections;
};

} // namespace wxQZ
