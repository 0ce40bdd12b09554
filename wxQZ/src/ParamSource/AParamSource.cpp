/*
 * Reads and writes typed parameters addressed by slash-separated paths. AParamSource builds
 * getters with defaults, string lists and node appending on the query, set and node methods of a
 * concrete source. AStringParamSource reduces typed values to text, so their reads and writes end
 * in queryString and setString. DelegatingParamSource passes its calls on to m_target instead. A
 * query returns false when it has no usable value, and that is when a getter falls back to its
 * default.
 */
#include "wxQZ/ParamSource/AParamSource.h"

#include "wxQZ/AppInfo.h"

#include <cmath>
#include <regex>
#include <string>
#include <resonara/Numbers.h>
#include <wx/debug.h>

namespace wxQZ {

// Limits how many numbered items queryStringList reads. The count comes from stored data, so one
// wrong number could otherwise ask for a huge reservation and a very long loop.
const long AParamSource::M_MAX_LIST_ITEMS = 10000;

namespace {

// Lists are read item by item; the toolkit's printf-style formatting costs more than the
// look-up of the item it names.
wxString DecimalText(long value)
{
    return wxString::FromAscii(std::to_string(value).c_str());
}

} // namespace

AParamSource::~AParamSource() = default;

// The default covers a missing parameter and one that queryBool cannot convert alike. The getters
// below follow the same pattern with their own query.
bool AParamSource::getBool(const wxString& path, bool defaultValue) const
{
    bool value = false;
    return queryBool(path, value) ? value : defaultValue;
}

long AParamSource::getInt(const wxString& path, long defaultValue) const
{
    long value = 0;
    return queryInt(path, value) ? value : defaultValue;
}

double AParamSource::getDouble(const wxString& path, double defaultValue) const
{
    double value = 0;
    return queryDouble(path, value) ? value : defaultValue;
}

wxString AParamSource::getString(const wxString& path, const wxString& defaultValue) const
{
    wxString value;
    return queryString(path, value) ? value : defaultValue;
}

std::string AParamSource::getBinString(const wxString& path, const std::string& defaultValue) const
{
    std::string value;
    return queryBinString(path, value) ? value : defaultValue;
}

std::string AParamSource::getStdString(const wxString& path, const std::string& defaultValue) const
{
    std::string value;
    return queryStdString(path, value) ? value : defaultValue;
}

wxString AParamSource::getFilename(const wxString& path, const wxString& defaultValue) const
{
    wxString value;
    return queryFilename(path, value) ? value : defaultValue;
}

std::string AParamSource::getFilename(const wxString& path, const std::string& defaultValue) const
{
    std::string value;
    return queryFilename(path, value) ? value : defaultValue;
}

wxColour AParamSource::getColor(const wxString& path, const wxColour& defaultValue) const
{
    wxColour value;
    return queryColor(path, value) ? value : defaultValue;
}

bool AParamSource::queryFilename(const wxString& path, std::string& value) const
{
    wxString name;
    if (!queryFilename(path, name))
        return false;
    // File names are UTF-8 bytes on this platform.
    value = name.utf8_string();
    return true;
}

// Knows two layouts. With a separator the list is one text parameter; with 0 it is a count and
// numbered items, so the path "File" uses "FileCount", "File1", "File2" and so on. Items are
// appended without clearing list, and list stays as it was when the text or the count cannot be
// read.
bool AParamSource::queryStringList(const wxString& path, wxArrayString& list, wchar_t separator) const
{
    if (separator != 0) {
        wxString text;
        if (!queryString(path, text))
            return false;
        // Splitting empty text would yield one empty item, but here it stands for a list without
        // items, so the call succeeds and adds nothing.
        if (text.empty())
            return true;
        size_t start = 0;
        for (;;) {
            size_t end = text.find(separator, start);
            if (end == wxString::npos) {
                list.Add(text.Mid(start));
                break;
            }
            list.Add(text.Mid(start, end - start));
            start = end + 1;
        }
        return true;
    }
    wxASSERT_MSG(!path.EndsWith("/"), "AParamSource::queryStringList ends with '/'");
    long count = 0;
    if (!queryInt(path + "Count", count))
        return false;
    if (count > M_MAX_LIST_ITEMS)
        count = M_MAX_LIST_ITEMS;
    // A negative count cast to size_t would be enormous, so zero and below skip this block; the
    // call still succeeds.
    if (count > 0) {
        list.reserve(list.size() + static_cast<size_t>(count));
        for (long i = 1; i <= count; ++i) {
            // Declared inside the loop so that an unreadable item becomes an empty string and the
            // items after it keep their positions.
            wxString item;
            queryString(path + DecimalText(i), item);
            list.Add(item);
        }
    }
    return true;
}

// Writes the layout that queryStringList reads for the same separator. Items must not contain that
// separator: "a;b" and "c" joined with ";" read back as three items.
void AParamSource::setStringList(const wxString& path, const wxArrayString& list, wchar_t separator)
{
    if (separator != 0) {
        wxString text;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                text += separator;
            text += list[i];
        }
        setString(path, text);
        return;
    }
    wxASSERT_MSG(!path.EndsWith("/"), "IParamSource::setStringList ends with '/'");
    const long count = static_cast<long>(list.size());
    setInt(path + "Count", count);
    for (long i = 1; i <= count; ++i)
        setString(path + DecimalText(i), list[static_cast<size_t>(i - 1)]);
    // A longer list stored earlier may have left items behind. Going from five items to three,
    // this removes numbers 4 and 5 and stops at 6, the first for which removeParam returns false.
    for (long k = count + 1; removeParam(path + DecimalText(k)); ++k) { }
}

// Follows the siblings with queryNextNode until it returns null, then takes the next node of the
// last one from getNextNode. Without a node at path, getNode supplies the first. Each call walks
// the whole chain, so when adding many nodes it is cheaper to call getNextNode on the node just
// returned.
AParamSource::Ptr AParamSource::appendNode(const wxString& path)
{
    Ptr node = queryNode(path);
    if (!node)
        return getNode(path);
    while (Ptr next = node->queryNextNode())
        node = next;
    return node->getNextNode();
}

AParamSource::Ptr AParamSource::nodes(const wxString& path) const
{
    return queryNode(path);
}

// The whole text must match. A node path is empty or ends in "/", as in "A/B#2/"; a value path
// ends in a plain name, as in "A/B#2/C". An index after "#" cannot start with 0, and the last name
// of a value path cannot have one.
bool AParamSource::IsValidPath(const wxString& path, bool valueName)
{
    // std::regex is safe to share between threads; the in-memory source checks paths
    // from any thread.
    static const std::wregex nodePath(L"/?([_0-9a-zA-Z]*(#[1-9][0-9]*)?/)*", std::regex::extended);
    static const std::wregex valuePath(
        L"/?([_0-9a-zA-Z]*(#[1-9][0-9]*)?/)*[_0-9a-zA-Z]+", std::regex::extended);
    const std::wstring text = path.ToStdWstring();
    return std::regex_match(text, valueName ? valuePath : nodePath);
}

// ---------------------------------------------------------------------------------------

AStringParamSource::~AStringParamSource() = default;

wxString AStringParamSource::BoolToString(bool value)
{
    return value ? "1" : "0";
}

// Takes the four words in any case, then any number, where non-zero is true; this is how the "1"
// and "0" of BoolToString are read back. Other text fails and leaves value untouched.
bool AStringParamSource::StringToBool(const wxString& text, bool& value)
{
    if (text.IsSameAs("true", false) || text.IsSameAs("yes", false)) {
        value = true;
        return true;
    }
    if (text.IsSameAs("false", false) || text.IsSameAs("no", false)) {
        value = false;
        return true;
    }
    double number = 0;
    if (!StringToDouble(text, number))
        return false;
    value = number != 0;
    return true;
}

wxString AStringParamSource::IntToString(long value)
{
    return DecimalText(value);
}

// Goes through double so that "1e3" and fractions are accepted: "3.6" gives 4, and halves round
// away from zero, so "-2.5" gives -3.
bool AStringParamSource::StringToInt(const wxString& text, long& value)
{
    double number = 0;
    if (!StringToDouble(text, number))
        return false;
    const double rounded = std::round(number);
    // 2^63 is exact as a double; the range of long is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // The cast below is undefined outside the range of long. Stating the valid range and negating
    // it also rejects NaN, for which both comparisons are false.
    if (!(rounded >= -limit && rounded < limit))
        return false;
    value = static_cast<long>(rounded);
    return true;
}

wxString AStringParamSource::DoubleToString(double value)
{
    return wxString::FromUTF8(Numbers::Format(value, 15));
}

bool AStringParamSource::StringToDouble(const wxString& text, double& value)
{
    // Parsing into a local keeps the caller's value unchanged on failure. ToCDouble expects "." as
    // the decimal point whatever the user's locale.
    double number = 0;
    if (!text.ToCDouble(&number))
        return false;
    value = number;
    return true;
}

namespace {

// The index of a character is its six-bit value. Base64Value is the inverse and must keep the same
// order, with "a" at 26 and "0" at 52.
const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of a Base64 character, or -1 for any other character.
int Base64Value(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    if (code >= 'A' && code <= 'Z')
        return static_cast<int>(code - 'A');
    if (code >= 'a' && code <= 'z')
        return static_cast<int>(code - 'a') + 26;
    if (code >= '0' && code <= '9')
        return static_cast<int>(code - '0') + 52;
    if (code == '+')
        return 62;
    if (code == '/')
        return 63;
    return -1;
}

} // namespace

// Turns three bytes into four characters and writes no "=" padding: one left-over byte gives two
// characters, two give three. For "Ma" (77, 97) the values are 19, 22 and 4, hence "TWE".
wxString AStringParamSource::EncodeBase64(const std::string& data)
{
    wxString text;
    const size_t n = data.size();
    text.reserve((n + 2) / 3 * 4);
    for (size_t i = 0; i < n; i += 3) {
        // The step through unsigned char matters: where char is signed, bytes from 0x80 up would
        // become huge unsigned values and index far outside the alphabet.
        const unsigned b0 = static_cast<unsigned char>(data[i]);
        const unsigned b1 = i + 1 < n ? static_cast<unsigned char>(data[i + 1]) : 0;
        const unsigned b2 = i + 2 < n ? static_cast<unsigned char>(data[i + 2]) : 0;
        text += base64Alphabet[b0 >> 2];
        text += base64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        if (i + 1 < n)
            text += base64Alphabet[((b1 & 0x0f) << 2) | (b2 >> 6)];
        if (i + 2 < n)
            text += base64Alphabet[b2 & 0x3f];
    }
    return text;
}

std::string AStringParamSource::DecodeBase64(const wxString& text)
{
    // Any character outside the alphabet ends the data: white space, line ends and the
    // padding "=" alike.
    std::string data;
    int previous = 0;
    size_t index = 0;
    for (wxUniChar c : text) {
        const int v = Base64Value(c);
        if (v < 0)
            break;
        // The first character of a group only fills previous; each later one completes a byte. For
        // "TWE" (19, 22, 4), 19 << 2 plus 22 >> 4 is 77, and 6 << 4 plus 4 >> 2 is 97, which is
        // "Ma" again. No padding is needed, as a short group simply ends early.
        switch (index % 4) {
        case 1:
            data += static_cast<char>((previous << 2) | (v >> 4));
            break;
        case 2:
            data += static_cast<char>(((previous & 0x0f) << 4) | (v >> 2));
            break;
        case 3:
            data += static_cast<char>(((previous & 0x03) << 6) | v);
            break;
        default:
            break;
        }
        previous = v;
        ++index;
    }
    return data;
}

wxString AStringParamSource::ColorToString(const wxColour& colour)
{
    // An invalid colour is stored as empty text, which queryColor turns back into an invalid
    // colour.
    if (!colour.IsOk())
        return wxString();
    return colour.GetAsString(wxC2S_NAME | wxC2S_HTML_SYNTAX);
}

bool AStringParamSource::hasParam(const wxString& path) const
{
    wxString text;
    return queryString(path, text);
}

// False means either that the text is missing or that it cannot be converted. queryInt and
// queryDouble work the same way.
bool AStringParamSource::queryBool(const wxString& path, bool& value) const
{
    wxString text;
    return queryString(path, text) && StringToBool(text, value);
}

void AStringParamSource::setBool(const wxString& path, bool value)
{
    setString(path, BoolToString(value));
}

bool AStringParamSource::queryInt(const wxString& path, long& value) const
{
    wxString text;
    return queryString(path, text) && StringToInt(text, value);
}

void AStringParamSource::setInt(const wxString& path, long value)
{
    setString(path, IntToString(value));
}

bool AStringParamSource::queryDouble(const wxString& path, double& value) const
{
    wxString text;
    return queryString(path, text) && StringToDouble(text, value);
}

void AStringParamSource::setDouble(const wxString& path, double value)
{
    setString(path, DoubleToString(value));
}

// Decoding has no failure result, so once the text is found the call succeeds, even if the data is
// cut short at a foreign character.
bool AStringParamSource::queryBinString(const wxString& path, std::string& value) const
{
    wxString text;
    if (!queryString(path, text))
        return false;
    value = DecodeBase64(text);
    return true;
}

void AStringParamSource::setBinString(const wxString& path, const std::string& value)
{
    setString(path, EncodeBase64(value));
}

bool AStringParamSource::queryStdString(const wxString& path, std::string& value) const
{
    wxString text;
    if (!queryString(path, text))
        return false;
    value = text.utf8_string();
    return true;
}

// The value must be valid UTF-8, since FromUTF8 returns an empty string otherwise. Arbitrary bytes
// belong in setBinString.
void AStringParamSource::setStdString(const wxString& path, const std::string& value)
{
    setString(path, wxString::FromUTF8(value));
}

// Differs from the base getter by converting the default too, so callers get a name that went
// through convertStringToFilename in both cases.
wxString AStringParamSource::getFilename(const wxString& path, const wxString& defaultValue) const
{
    wxString value;
    return queryFilename(path, value) ? value : convertStringToFilename(defaultValue, wxString());
}

bool AStringParamSource::queryFilename(const wxString& path, wxString& value) const
{
    wxString text;
    if (!queryString(path, text))
        return false;
    value = convertStringToFilename(text, wxString());
    return true;
}

// Stores the text as given. Conversion happens on reading, so getString on the same path shows the
// unconverted name.
void AStringParamSource::setFilename(const wxString& path, const wxString& value)
{
    setString(path, value);
}

// Succeeds whenever the text exists. Empty text or text that wxColour cannot parse gives an
// invalid colour, not the default of getColor, so callers should check IsOk.
bool AStringParamSource::queryColor(const wxString& path, wxColour& value) const
{
    wxString text;
    if (!queryString(path, text))
        return false;
    wxColour colour;
    if (!text.empty())
        colour.Set(text);
    value = colour;
    return true;
}

void AStringParamSource::setColor(const wxString& path, const wxColour& value)
{
    setString(path, ColorToString(value));
}

wxString AStringParamSource::convertStringToFilename(const wxString& text, const wxString& baseFolder) const
{
    return Manager<AppInfo>::Get().convertStringToFilename(text, baseFolder);
}

// ---------------------------------------------------------------------------------------

DelegatingParamSource::~DelegatingParamSource() = default;

// The methods from here on forward to m_target without a check, so it must be set before the first
// call. Getters and list methods are forwarded too, rather than left to the base class versions,
// so that the target's own variants apply, such as the default conversion in
// AStringParamSource::getFilename.
bool DelegatingParamSource::hasParam(const wxString& path) const
{
    return m_target->hasParam(path);
}
bool DelegatingParamSource::removeParam(const wxString& path)
{
    return m_target->removeParam(path);
}
bool DelegatingParamSource::getBool(const wxString& path, bool defaultValue) const
{
    return m_target->getBool(path, defaultValue);
}
bool DelegatingParamSource::queryBool(const wxString& path, bool& value) const
{
    return m_target->queryBool(path, value);
}
void DelegatingParamSource::setBool(const wxString& path, bool value)
{
    m_target->setBool(path, value);
}
long DelegatingParamSource::getInt(const wxString& path, long defaultValue) const
{
    return m_target->getInt(path, defaultValue);
}
bool DelegatingParamSource::queryInt(const wxString& path, long& value) const
{
    return m_target->queryInt(path, value);
}
void DelegatingParamSource::setInt(const wxString& path, long value)
{
    m_target->setInt(path, value);
}
double DelegatingParamSource::getDouble(const wxString& path, double defaultValue) const
{
    return m_target->getDouble(path, defaultValue);
}
bool DelegatingParamSource::queryDouble(const wxString& path, double& value) const
{
    return m_target->queryDouble(path, value);
}
void DelegatingParamSource::setDouble(const wxString& path, double value)
{
    m_target->setDouble(path, value);
}
wxString DelegatingParamSource::getString(const wxString& path, const wxString& defaultValue) const
{
    return m_target->getString(path, defaultValue);
}
// A derived class that changes only this method does not affect getString, queryBool or
// queryStringList, because those go straight to the target.
bool DelegatingParamSource::queryString(const wxString& path, wxString& value) const
{
    return m_target->queryString(path, value);
}
void DelegatingParamSource::setString(const wxString& path, const wxString& value)
{
    m_target->setString(path, value);
}
std::string DelegatingParamSource::getBinString(const wxString& path, const std::string& defaultValue) const
{
    return m_target->getBinString(path, defaultValue);
}
bool DelegatingParamSource::queryBinString(const wxString& path, std::string& value) const
{
    return m_target->queryBinString(path, value);
}
void DelegatingParamSource::setBinString(const wxString& path, const std::string& value)
{
    m_target->setBinString(path, value);
}
std::string DelegatingParamSource::getStdString(const wxString& path, const std::string& defaultValue) const
{
    return m_target->getStdString(path, defaultValue);
}
bool DelegatingParamSource::queryStdString(const wxString& path, std::string& value) const
{
    return m_target->queryStdString(path, value);
}
void DelegatingParamSource::setStdString(const wxString& path, const std::string& value)
{
    m_target->setStdString(path, value);
}
wxString DelegatingParamSource::getFilename(const wxString& path, const wxString& defaultValue) const
{
    return m_target->getFilename(path, defaultValue);
}
bool DelegatingParamSource::queryFilename(const wxString& path, wxString& value) const
{
    return m_target->queryFilename(path, value);
}
void DelegatingParamSource::setFilename(const wxString& path, const wxString& value)
{
    m_target->setFilename(path, value);
}
wxColour DelegatingParamSource::getColor(const wxString& path, const wxColour& defaultValue) const
{
    return m_target->getColor(path, defaultValue);
}
bool DelegatingParamSource::queryColor(const wxString& path, wxColour& value) const
{
    return m_target->queryColor(path, value);
}
void DelegatingParamSource::setColor(const wxString& path, const wxColour& value)
{
    m_target->setColor(path, value);
}
bool DelegatingParamSource::queryStringList(
    const wxString& path, wxArrayString& list, wchar_t separator) const
{
    return m_target->queryStringList(path, list, separator);
}
void DelegatingParamSource::setStringList(const wxString& path, const wxArrayString& list, wchar_t separator)
{
    m_target->setStringList(path, list, separator);
}
// The node comes from the target and is returned unwrapped, so calls on it bypass this object. The
// same holds for the other node methods that return a Ptr.
AParamSource::Ptr DelegatingParamSource::getNode(const wxString& path)
{
    return m_target->getNode(path);
}
AParamSource::Ptr DelegatingParamSource::queryNode(const wxString& path) const
{
    return m_target->queryNode(path);
}
AParamSource::Ptr DelegatingParamSource::getNextNode()
{
    return m_target->getNextNode();
}
AParamSource::Ptr DelegatingParamSource::queryNextNode() const
{
    return m_target->queryNextNode();
}
bool DelegatingParamSource::removeNode(const wxString& path)
{
    return m_target->removeNode(path);
}
void DelegatingParamSource::removeNode()
{
    m_target->removeNode();
}
void DelegatingParamSource::copyTo(AParamSource& target) const
{
    m_target->copyTo(target);
}

} // namespace wxQZ
