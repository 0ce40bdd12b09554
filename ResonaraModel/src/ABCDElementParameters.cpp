// The parameter readers of the element base: texts with percent expansion, numbers as
// formulas, and the error entries and trace lines of failed reads.
#include "ModelText.h"
#include "PreparedCondition.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/VariableResolverCallback.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Function.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <resonara/Numbers.h>
#include <tinyxml.h>
#include <utility>
#include <wx/filename.h>
#include <wx/intl.h>

namespace ABCD {

struct Element::NumericResult {
    bool ok = false;
    double value = 0.0;
    std::string message;
};

namespace {

// Marks a parameter as being read for as long as its formula is prepared and evaluated.
class ReadingScope {
public:
    ReadingScope(std::vector<std::string>& reading, const std::string& name)
        : m_reading(reading)
    {
        m_reading.push_back(name);
    }
    ~ReadingScope() { m_reading.pop_back(); }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    std::vector<std::string>& m_reading;
};

// Rounds halves away from zero into a long; false when the value has no such integer.
bool RoundToLong(double value, long& result)
{
    const double rounded = std::round(value);
    if (!(rounded >= static_cast<double>(std::numeric_limits<long>::min())
            && rounded < -static_cast<double>(std::numeric_limits<long>::min())))
        return false;
    result = static_cast<long>(rounded);
    return true;
}

// The built-in constants and functions with "INF". The table never changes once built,
// and building it anew for every read was most of the cost of loading a set-up.
Eval::DefaultCallback& Builtins()
{
    struct WithInfinity : Eval::DefaultCallback {
        WithInfinity()
        {
            Append(new Eval::Function0(
                "INF", std::complex<double>(std::numeric_limits<double>::infinity(), 0.0)));
        }
    };
    thread_local WithInfinity builtins;
    return builtins;
}

} // namespace

std::string Element::RawText(const std::string& name, const std::string& defaultValue, bool create)
{
    if (const std::string* text = m_param->Attribute(name))
        return *text;
    if (create)
        m_param->SetAttribute(name, defaultValue);
    return defaultValue;
}

std::string Element::Expand(const std::string& text)
{
    std::string result;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = text.find('%', pos);
        if (open == std::string::npos) {
            result.append(text, pos, std::string::npos);
            return result;
        }
        result.append(text, pos, open - pos);
        pos = open + 1;
        const std::size_t close = text.find('%', pos);
        std::string value;
        if (close != std::string::npos && ResolveStringVar(text.substr(pos, close - pos), value)) {
            result += value;
            pos = close + 1;
        } else {
            result += '%';
        }
    }
}

Element::NumericResult Element::Evaluate(const std::string& name, const std::string& text)
{
    NumericResult number;
    // Most parameters are plain numbers: they read as their formula would, uncompiled.
    if (Eval::ReadRealNumber(text, number.value)) {
        number.ok = true;
        return number;
    }
    ReadingScope reading(m_reading, name);
    Eval::Calculator calculator(&Builtins());
    VariableResolverCallback resolver(this);
    Eval::Formula formula(&calculator, text, &resolver);
    formula.Prepare();
    if (formula.GetError().IsEmpty())
        formula.Evaluate(nullptr);
    NumericResult result;
    result.ok = formula.GetError().IsEmpty();
    result.value = formula.GetResult().real();
    result.message = formula.GetError().GetText();
    // A value that is no number would spread silently through every beam computed with it.
    if (result.ok && std::isnan(result.value)) {
        result.ok = false;
        result.message = "the value is not a number";
    }
    return result;
}

bool Element::IsBeingRead(const std::string& name) const
{
    for (const std::string& reading : m_reading)
        if (reading == name)
            return true;
    return false;
}

void Element::RecordError(const std::string& name, const std::string& message)
{
    m_errors.push_back(name + ": " + message);
    // Parameters are read over and over; the user hears of a text that fails once, and
    // of elements outside any document (templates, copies on their way) not at all.
    if (!m_owner || !m_param)
        return;
    const std::string* stored = m_param->Attribute(name);
    const std::string text = stored ? *stored : std::string();
    const auto reported = m_reported.find(name);
    if (reported != m_reported.end() && reported->second == text)
        return;
    m_reported[name] = text;
    const std::string file = m_owner->GetFilename();
    const wxString document
        = file.empty() ? wxString(_("new document")) : wxFileName(ToWx(file)).GetFullName();
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(_("%s: element '%s': parameter '%s' = '%s' is not used: %s"), document, ToWx(m_name),
            ToWx(name), ToWx(text), ToWx(message)));
}

std::string Element::ConfigString(const std::string& name, const std::string& defaultValue, bool create)
{
    return Expand(RawText(name, defaultValue, create));
}

std::string Element::ConfigFilename(const std::string& name, const std::string& defaultValue, bool create)
{
    return ConfigString(name, defaultValue, create);
}

bool Element::ConfigBool(const std::string& name, bool defaultValue, bool create)
{
    const std::string text = ConfigString(name, defaultValue ? "1" : "0", create);
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    double value = 0.0;
    std::size_t end = 0;
    if (ReadNumberPrefix(text, false, value, end)
        && std::fabs(value) <= static_cast<double>(std::numeric_limits<long>::max()))
        return value != 0.0;
    RecordError(name, "invalid boolean");
    WXQZ_TRACE("ERROR: BOOL-PARAMETER[%s]: invalid boolean", ToWx(name));
    return defaultValue;
}

long Element::ConfigInt(const std::string& name, const std::string& defaultValue, bool create)
{
    const std::string text = ConfigString(name, defaultValue, create);
    // A number followed by more text ("12 steps") is that number, read whole so that
    // "1e3 steps" is 1000 and not 1.
    double number = 0.0;
    std::size_t end = 0;
    long result = 0;
    if (ReadNumberPrefix(text, true, number, end) && end < text.size() && RoundToLong(number, result))
        return result;
    const NumericResult read = Evaluate(name, text);
    if (read.ok && RoundToLong(read.value, result))
        return result;
    const std::string message = read.ok ? "value out of range" : read.message;
    RecordError(name, message);
    WXQZ_TRACE("ERROR: INT-PARAMETER[%s]: %s", ToWx(name), ToWx(message));
    const NumericResult fallback = Evaluate(name, defaultValue);
    if (fallback.ok && RoundToLong(fallback.value, result))
        return result;
    WXQZ_TRACE("ERROR: DEFAULT-INT-PARAMETER[%s]['%s']: %s", ToWx(name), ToWx(defaultValue),
        ToWx(fallback.ok ? "value out of range" : fallback.message));
    return 0;
}

long Element::ConfigInt(const std::string& name, long defaultValue, bool create)
{
    return ConfigInt(name, std::to_string(defaultValue), create);
}

double Element::ConfigDouble(const std::string& name, const std::string& defaultValue, bool create)
{
    return ConfigDouble(name, &defaultValue, 0.0, create);
}

double Element::ConfigDouble(const std::string& name, double defaultValue, bool create)
{
    return ConfigDouble(name, nullptr, defaultValue, create);
}

double Element::ConfigDouble(
    const std::string& name, const std::string* defaultText, double defaultNumber, bool create)
{
    // A number default is written with seven digits, as parameters have always been.
    // Formatting it costs more than reading most parameters, so it is formatted only
    // when the parameter is missing or fails.
    std::string formatted;
    const auto defaultValue = [&]() -> const std::string& {
        if (defaultText)
            return *defaultText;
        if (formatted.empty())
            formatted = Numbers::Format(defaultNumber, 7);
        return formatted;
    };
    const std::string* stored = m_param->Attribute(name);
    const NumericResult read
        = Evaluate(name, stored ? Expand(*stored) : ConfigString(name, defaultValue(), create));
    if (read.ok)
        return read.value;
    RecordError(name, read.message);
    WXQZ_TRACE("ERROR: DOUBLE-PARAMETER[%s]: %s", ToWx(name), ToWx(read.message));
    const NumericResult fallback = Evaluate(name, defaultValue());
    if (fallback.ok)
        return fallback.value;
    WXQZ_TRACE("ERROR: DEFAULT-DOUBLE-PARAMETER[%s]['%s']: %s", ToWx(name), ToWx(defaultValue()),
        ToWx(fallback.message));
    return 0.0;
}

std::string Element::GetEvaluatedParameter(const std::string& name)
{
    const TiXmlElement* entry = FindParameterInLayout(name, GetLayout());
    if (!entry)
        return std::string();
    const std::string* defaultText = entry->Attribute(LAYOUT_DEFAULT);
    const std::string defaultValue = defaultText ? *defaultText : std::string();
    const std::size_t before = m_errors.size();
    std::string shown = entry->ValueStr() == LAYOUT_DOUBLE || entry->ValueStr() == LAYOUT_INT
        ? Numbers::Format(ConfigDouble(name, defaultValue, false), 7)
        : ConfigString(name, defaultValue, false);
    // The panels show values again and again: a failure is listed once, however often
    // it is shown, and not again when the element's update found it already.
    std::vector<std::string> found(
        std::make_move_iterator(m_errors.begin() + static_cast<std::ptrdiff_t>(before)),
        std::make_move_iterator(m_errors.end()));
    m_errors.resize(before);
    for (std::string& error : found)
        if (std::find(m_errors.begin(), m_errors.end(), error) == m_errors.end())
            m_errors.push_back(std::move(error));
    return shown;
}

std::string Element::GetErrors(const std::string& name) const
{
    std::string result;
    for (const std::string& entry : m_errors) {
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0
            && entry[name.size()] == ':')
            result += entry.substr(name.size() + 1) + "\n";
    }
    return result;
}

namespace {

// Every element of a document writes this line as it is read.
void TraceCondition(const std::string& condition) noexcept
{
    wxQZ::TraceDirect("UpdateParameter", [condition] { return "condition='" + condition + "'"; });
}

} // namespace

bool Element::UpdateParameter()
{
    // Parameters read anew, of this element or of a group whose variables its conditions use.
    NoteSetUpChange();
    m_errors.clear();
    if (!m_param)
        return false;
    m_name = ConfigString("name", m_constructor ? m_constructor->GetCaption() : std::string(), true);
    m_condition = ConfigString("condition", std::string(), true);
    TraceCondition(m_condition);
    return true;
}

} // namespace ABCD
