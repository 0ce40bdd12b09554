#pragma once

#include "wxQZ/Export.h"

#include <memory>
#include <string>
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/string.h>

namespace wxQZ {

// Typed values at slash paths. A source holds a tree of nodes; each node holds named
// values. In a value path the last segment names the value and the ones before it name
// nodes ("/menus/menu/actions"); a leading "/" starts at the root of the whole tree,
// otherwise the path starts at the node the source stands for. A node segment
// "name#n" (n from 1) is the sibling called name with n same-named siblings before it,
// so "item", "item#1", "item#2" are the first three "item" nodes.
//
// query forms: true and the out-argument set when the value exists (and reads as the
// type); false and the out-argument untouched otherwise. get forms: the value, or the
// caller's default. Reads never write anything back.
class WXQZ_API AParamSource {
public:
    using Ptr = std::shared_ptr<AParamSource>;

    AParamSource() = default;
    AParamSource(const AParamSource&) = default;
    AParamSource& operator=(const AParamSource&) = default;
    virtual ~AParamSource();

    virtual bool hasParam(const wxString& path) const = 0;
    virtual bool removeParam(const wxString& path) = 0;

    virtual bool getBool(const wxString& path, bool defaultValue) const;
    virtual bool queryBool(const wxString& path, bool& value) const = 0;
    virtual void setBool(const wxString& path, bool value) = 0;

    virtual long getInt(const wxString& path, long defaultValue) const;
    virtual bool queryInt(const wxString& path, long& value) const = 0;
    virtual void setInt(const wxString& path, long value) = 0;

    virtual double getDouble(const wxString& path, double defaultValue) const;
    virtual bool queryDouble(const wxString& path, double& value) const = 0;
    virtual void setDouble(const wxString& path, double value) = 0;

    virtual wxString getString(const wxString& path, const wxString& defaultValue) const;
    virtual bool queryString(const wxString& path, wxString& value) const = 0;
    virtual void setString(const wxString& path, const wxString& value) = 0;

    // Arbitrary bytes.
    virtual std::string getBinString(const wxString& path, const std::string& defaultValue) const;
    virtual bool queryBinString(const wxString& path, std::string& value) const = 0;
    virtual void setBinString(const wxString& path, const std::string& value) = 0;

    // Text as UTF-8 bytes.
    virtual std::string getStdString(const wxString& path, const std::string& defaultValue) const;
    virtual bool queryStdString(const wxString& path, std::string& value) const = 0;
    virtual void setStdString(const wxString& path, const std::string& value) = 0;

    // File names: stored as written, read with the placeholders %APP_PATH%,
    // %CONFIG_PATH%, %CPATH% and %TEMP_PATH% expanded and made absolute.
    virtual wxString getFilename(const wxString& path, const wxString& defaultValue) const;
    virtual std::string getFilename(const wxString& path, const std::string& defaultValue) const;
    virtual bool queryFilename(const wxString& path, wxString& value) const = 0;
    virtual void setFilename(const wxString& path, const wxString& value) = 0;

    virtual wxColour getColor(const wxString& path, const wxColour& defaultValue) const;
    virtual bool queryColor(const wxString& path, wxColour& value) const = 0;
    virtual void setColor(const wxString& path, const wxColour& value) = 0;

    // A list kept as one text joined by separator, or (separator 0) as the count at
    // path + "Count" and the items at path + "1", path + "2", ... Reading appends to
    // the list.
    virtual bool queryStringList(const wxString& path, wxArrayString& list, wchar_t separator) const;
    virtual void setStringList(const wxString& path, const wxArrayString& list, wchar_t separator);

    // The node at the path, created when missing; never empty.
    virtual Ptr getNode(const wxString& path) = 0;
    // The node at the path, or empty.
    virtual Ptr queryNode(const wxString& path) const = 0;
    // The next sibling of the same name, created when missing.
    virtual Ptr getNextNode() = 0;
    // The next sibling of the same name, or empty.
    virtual Ptr queryNextNode() const = 0;
    // A new node after the last node of that name at the path.
    virtual Ptr appendNode(const wxString& path);
    virtual bool removeNode(const wxString& path) = 0;
    // Removes the node this source stands for.
    virtual void removeNode() = 0;
    // Writes every value of this node and below into the target, at the same paths
    // relative to the target's node.
    virtual void copyTo(AParamSource& target) const = 0;

    // What queryNode gives for the path.
    Ptr nodes(const wxString& path) const;

    // The file name as bytes in the current locale's encoding (empty when it has no
    // such form).
    bool queryFilename(const wxString& path, std::string& value) const;

    // Whether the path keeps to the path grammar: node segments of the characters
    // [_0-9a-zA-Z], each optionally numbered "#n", and (with valueName) a value name.
    static bool IsValidPath(const wxString& path, bool valueName = true);

    // Upper bound of the items read from an indexed list: a count typed wrongly into
    // a settings file must not make a reader allocate or loop without end.
    static const long M_MAX_LIST_ITEMS;
};

// Base of the sources that keep every value as text: fixes the text form of each type
// on top of queryString and setString.
//   bool      "1" / "0"; reads "true", "yes", "false", "no" (any case) or a number
//   long      "%ld"; reads any number, rounded half away from zero
//   double    "%.15g" in the C locale; reads a C-locale number
//   binary    Base64 without padding
//   colour    its name or "#RRGGBB"
class WXQZ_API AStringParamSource : public AParamSource {
public:
    AStringParamSource() = default;
    AStringParamSource(const AStringParamSource&) = default;
    AStringParamSource& operator=(const AStringParamSource&) = default;
    ~AStringParamSource() override;

    using AParamSource::getFilename;
    using AParamSource::queryFilename;

    bool hasParam(const wxString& path) const override;

    bool queryBool(const wxString& path, bool& value) const override;
    void setBool(const wxString& path, bool value) override;
    bool queryInt(const wxString& path, long& value) const override;
    void setInt(const wxString& path, long value) override;
    bool queryDouble(const wxString& path, double& value) const override;
    void setDouble(const wxString& path, double value) override;
    bool queryBinString(const wxString& path, std::string& value) const override;
    void setBinString(const wxString& path, const std::string& value) override;
    bool queryStdString(const wxString& path, std::string& value) const override;
    void setStdString(const wxString& path, const std::string& value) override;
    // The default goes through the same conversion as a stored name.
    wxString getFilename(const wxString& path, const wxString& defaultValue) const override;
    bool queryFilename(const wxString& path, wxString& value) const override;
    void setFilename(const wxString& path, const wxString& value) override;
    bool queryColor(const wxString& path, wxColour& value) const override;
    void setColor(const wxString& path, const wxColour& value) override;

    // The file name that a stored text stands for: placeholders expanded, made absolute
    // against baseFolder (the current folder when empty) and normalised.
    virtual wxString convertStringToFilename(const wxString& text, const wxString& baseFolder) const;

    // The text forms themselves.
    static wxString BoolToString(bool value);
    static bool StringToBool(const wxString& text, bool& value);
    static wxString IntToString(long value);
    static bool StringToInt(const wxString& text, long& value);
    static wxString DoubleToString(double value);
    static bool StringToDouble(const wxString& text, double& value);
    static wxString EncodeBase64(const std::string& data);
    static std::string DecodeBase64(const wxString& text);
    static wxString ColorToString(const wxColour& colour);
};

// Hands every operation to another source, its target, which it does not own. The
// node handles it returns are the target's own.
class WXQZ_API DelegatingParamSource : public AParamSource {
public:
    explicit DelegatingParamSource(AParamSource* target)
        : m_target(target)
    {
    }
    ~DelegatingParamSource() override;

    bool hasParam(const wxString& path) const override;
    bool removeParam(const wxString& path) override;
    bool getBool(const wxString& path, bool defaultValue) const override;
    bool queryBool(const wxString& path, bool& value) const override;
    void setBool(const wxString& path, bool value) override;
    long getInt(const wxString& path, long defaultValue) const override;
    bool queryInt(const wxString& path, long& value) const override;
    void setInt(const wxString& path, long value) override;
    double getDouble(const wxString& path, double defaultValue) const override;
    bool queryDouble(const wxString& path, double& value) const override;
    void setDouble(const wxString& path, double value) override;
    wxString getString(const wxString& path, const wxString& defaultValue) const override;
    bool queryString(const wxString& path, wxString& value) const override;
    void setString(const wxString& path, const wxString& value) override;
    std::string getBinString(const wxString& path, const std::string& defaultValue) const override;
    bool queryBinString(const wxString& path, std::string& value) const override;
    void setBinString(const wxString& path, const std::string& value) override;
    std::string getStdString(const wxString& path, const std::string& defaultValue) const override;
    bool queryStdString(const wxString& path, std::string& value) const override;
    void setStdString(const wxString& path, const std::string& value) override;
    using AParamSource::getFilename;
    using AParamSource::queryFilename;
    wxString getFilename(const wxString& path, const wxString& defaultValue) const override;
    bool queryFilename(const wxString& path, wxString& value) const override;
    void setFilename(const wxString& path, const wxString& value) override;
    wxColour getColor(const wxString& path, const wxColour& defaultValue) const override;
    bool queryColor(const wxString& path, wxColour& value) const override;
    void setColor(const wxString& path, const wxColour& value) override;
    bool queryStringList(const wxString& path, wxArrayString& list, wchar_t separator) const override;
    void setStringList(const wxString& path, const wxArrayString& list, wchar_t separator) override;
    Ptr getNode(const wxString& path) override;
    Ptr queryNode(const wxString& path) const override;
    Ptr getNextNode() override;
    Ptr queryNextNode() const override;
    bool removeNode(const wxString& path) override;
    void removeNode() override;
    void copyTo(AParamSource& target) const override;

protected:
    AParamSource* m_target;
};

} // namespace wxQZ
