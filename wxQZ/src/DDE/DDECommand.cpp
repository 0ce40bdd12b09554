#include "wxQZ/DDECommand.h"

#include <cwctype>
#include <wx/intl.h>

namespace wxQZ {

namespace {

bool IsBlank(wchar_t c)
{
    return c != 0 && std::iswspace(static_cast<wint_t>(c));
}

bool IsNameCharacter(wchar_t c)
{
    return c != 0 && std::iswalnum(static_cast<wint_t>(c));
}

void SkipBlanks(const wchar_t*& p)
{
    while (IsBlank(*p))
        ++p;
}

// The warning for a fault found at `at`: the text after that character (empty at the
// end of the text) fills the format.
bool Fault(const wchar_t* at, const wxString& format, wxString& warning)
{
    warning = wxString::Format(format, *at ? wxString(at + 1) : wxString());
    return false;
}

// A quoted argument from its opening quote at `p`; its own quote written twice is one.
bool ReadQuoted(const wchar_t*& p, wxString& value, wxString& warning)
{
    const wchar_t quote = *p++;
    for (;;) {
        if (*p == 0)
            return Fault(p, _("DDEServer: invalid dde command '%s' (string not closed)"), warning);
        if (*p == quote) {
            if (p[1] != quote) {
                ++p;
                return true;
            }
            ++p;
        }
        value += *p++;
    }
}

// An unquoted argument: everything up to the next "," or ")" or the end, without the
// blanks at its end.
void ReadBare(const wchar_t*& p, wxString& value)
{
    const wchar_t* start = p;
    while (*p && *p != L',' && *p != L')')
        ++p;
    const wchar_t* end = p;
    while (end > start && IsBlank(end[-1]))
        --end;
    value = wxString(start, static_cast<size_t>(end - start));
}

// The list after its "(" up to and over its ")".
bool ReadArguments(const wchar_t*& p, wxArrayString& args, wxString& warning)
{
    for (;;) {
        SkipBlanks(p);
        if (*p == L')') {
            ++p;
            return true;
        }
        wxString value;
        if (*p == L'"' || *p == L'\'') {
            if (!ReadQuoted(p, value, warning))
                return false;
        } else {
            ReadBare(p, value);
        }
        args.Add(value);
        SkipBlanks(p);
        if (*p == L')') {
            ++p;
            return true;
        }
        if (*p != L',')
            return Fault(p, _("DDEServer: invalid dde command '%s' (missing ')')"), warning);
        ++p;
    }
}

} // namespace

bool ParseDDECommand(const wchar_t*& cursor, wxString& name, wxArrayString& args, wxString& warning)
{
    const wchar_t*& p = cursor;
    SkipBlanks(p);
    if (*p != L'[')
        return Fault(p, _("DDEServer: invalid dde command '%s' (missing '[')"), warning);
    ++p;
    name.clear();
    SkipBlanks(p);
    const wchar_t* start = p;
    while (IsNameCharacter(*p))
        ++p;
    name = wxString(start, static_cast<size_t>(p - start));
    args.clear();
    SkipBlanks(p);
    if (*p == L'(') {
        ++p;
        if (!ReadArguments(p, args, warning))
            return false;
        SkipBlanks(p);
    }
    if (*p != L']')
        return Fault(p, _("DDEServer: invalid dde command '%s' (missing ']')"), warning);
    ++p;
    SkipBlanks(p);
    return true;
}

DDECommandList ParseDDECommands(const wxString& text)
{
    DDECommandList list;
    const wchar_t* cursor = text.wc_str();
    while (*cursor) {
        DDECommand command;
        if (!ParseDDECommand(cursor, command.name, command.args, list.warning))
            break;
        list.commands.push_back(std::move(command));
    }
    return list;
}

wxString QuoteDDEArgument(const wxString& argument)
{
    if (!argument.Contains("\""))
        return "\"" + argument + "\"";
    if (!argument.Contains("'"))
        return "'" + argument + "'";
    wxString doubled = argument;
    doubled.Replace("\"", "\"\"");
    return "\"" + doubled + "\"";
}

} // namespace wxQZ
