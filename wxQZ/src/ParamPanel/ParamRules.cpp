/*
 * Turns attribute text into numbers, sizer and text-control flags, parameter paths, filter
 * decisions and choice lists. Comma lists go through SplitChoices, which keeps empty pieces, so
 * each reader decides what an empty word means. For choices, ExpandDefaultMarker works on the
 * joined text, SplitChoices cuts it into entries, and SplitChoiceValues divides each entry into
 * value and caption.
 */
#include "wxQZ/ParamPanel/ParamRules.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace wxQZ {

// Only lower-case "true" and "false" count as words; other text must be a non-zero number to be
// true, so "2" is true while "yes" is false.
bool ReadBool(const wxString& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    double number = 0;
    return ReadRealNumber(text, number) && number != 0;
}

bool ReadBool(const char* text)
{
    return text && ReadBool(wxString(text, wxConvISO8859_1));
}

bool ReadWholeNumber(const wxString& text, long& value)
{
    // The fixed base 10 makes "010" read as 10, not as octal 8.
    return text.ToCLong(&value, 10);
}

bool ReadRealNumber(const wxString& text, double& value)
{
    return text.ToCDouble(&value);
}

namespace {

// The pieces of a text split at every comma, empty pieces kept.
wxArrayString Words(const wxString& text)
{
    return SplitChoices(text, ',');
}

struct FlagWord {
    const char* word;
    int bits;
};

// ALIGN_LEFT and ALIGN_TOP carry no bits: they are accepted as known words but set and clear
// nothing.
const FlagWord kFlagWords[] = {
    { "EXPAND", wxEXPAND },
    { "CENTER", wxCENTER },
    { "SPACE_LEFT", wxLEFT },
    { "SPACE_RIGHT", wxRIGHT },
    { "SPACE_TOP", wxTOP },
    { "SPACE_BOTTOM", wxBOTTOM },
    { "SPACE", wxALL },
    { "ALIGN_RIGHT", wxALIGN_RIGHT },
    { "ALIGN_LEFT", 0 },
    { "ALIGN_TOP", 0 },
    { "ALIGN_BOTTOM", wxALIGN_BOTTOM },
    { "ALIGN_CENTER", wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL },
    { "ALIGN_CENTER_HORIZONTAL", wxALIGN_CENTER_HORIZONTAL },
    { "ALIGN_CENTER_VERTICAL", wxALIGN_CENTER_VERTICAL },
};

} // namespace

// Applies the words in order on top of the values passed in, so "SPACE,NOSPACE_LEFT" leaves a
// border on three sides. An unknown word returns false, with the words before it already applied.
bool ReadFlags(const wxString& flags, int orientation, int& proportion, int& sizerFlags)
{
    if (!flags.empty()) {
        for (wxString word : Words(flags)) {
            word.Trim(true).MakeUpper();
            const bool negated = word.StartsWith("NO", &word);
            if (word == "SHAPED") {
                proportion = negated ? 1 : 0;
                continue;
            }
            const FlagWord* known = nullptr;
            for (const FlagWord& candidate : kFlagWords)
                if (word == candidate.word)
                    known = &candidate;
            if (!known)
                return false;
            if (negated)
                sizerFlags &= ~known->bits;
            else
                sizerFlags |= known->bits;
        }
    }
    // Up to here proportion means growth in width and wxEXPAND growth in height, as in a
    // horizontal sizer. A vertical sizer uses them the other way round, so they trade places, even
    // when flags is empty: proportion 1 without wxEXPAND becomes proportion 0 with it.
    if (orientation == wxVERTICAL) {
        const bool expand = (sizerFlags & wxEXPAND) != 0;
        sizerFlags = proportion != 0 ? (sizerFlags | wxEXPAND) : (sizerFlags & ~wxEXPAND);
        proportion = expand ? 1 : 0;
    }
    return true;
}

int ReadOrientation(const wxString& flags)
{
    int orientation = wxVERTICAL;
    for (wxString word : Words(flags)) {
        word.MakeUpper();
        if (word == "VERTICAL")
            orientation = wxVERTICAL;
        else if (word == "HORIZONTAL")
            orientation = wxHORIZONTAL;
    }
    return orientation;
}

// With "A/" inherited, "B" gives "A/B/" and "/C" gives "/C/". The added "/" lets ElementPath
// append a name directly.
wxString ContainerPath(const wxString& inherited, const wxString& attribute)
{
    if (attribute.empty())
        return inherited;
    wxString path = attribute.StartsWith("/") ? attribute : inherited + attribute;
    if (!path.empty() && !path.EndsWith("/"))
        path += "/";
    return path;
}

wxString ElementPath(const wxString& basePath, const wxString& attribute)
{
    return attribute.StartsWith("/") ? attribute : basePath + attribute;
}

wxString LastPathPart(const wxString& path)
{
    return path.AfterLast('/');
}

wxString PathFolder(const wxString& path)
{
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? wxString() : path.Left(static_cast<size_t>(slash) + 1);
}

void AddFilterNames(const wxString& names, wxArrayString& allowed)
{
    for (const wxString& name : Words(names))
        if (!name.empty())
            allowed.Add(name);
}

// Evaluates strictly from left to right without precedence; "," acts like "|". With only "a"
// allowed, "a|b&c" is (true or false) and false, hence false. An empty expression allows
// everything, and names match in any case.
bool FilterAllows(const wxString& expression, const wxArrayString& allowed)
{
    bool result = true;
    wxUniChar op = '&';
    size_t start = 0;
    while (start < expression.length()) {
        size_t end = start;
        while (end < expression.length() && expression[end] != '&' && expression[end] != '|'
            && expression[end] != ',')
            ++end;
        const bool name = allowed.Index(expression.Mid(start, end - start), false) != wxNOT_FOUND;
        result = op == '&' ? (result && name) : (result || name);
        if (end < expression.length())
            op = expression[end];
        start = end + 1;
    }
    return result;
}

long ReadTextStyle(const wxString& words, long style)
{
    // Unknown words have no bits and so leave the style unchanged.
    for (wxString word : Words(words)) {
        word.Trim(true).Trim(false).MakeUpper();
        const bool negated = word.StartsWith("NO", &word);
        long bits = 0;
        if (word == "RIGHT")
            bits = wxTE_RIGHT;
        else if (word == "CENTER" || word == "CENTRE")
            bits = wxTE_CENTRE;
        style = negated ? (style & ~bits) : (style | bits);
    }
    return style;
}

wxUniChar ChoiceSeparator(const wxString& choiceSep)
{
    return choiceSep.empty() ? wxUniChar(',') : choiceSep[0];
}

wxString ExpandDefaultMarker(const wxString& text, const wxString& joined, wxUniChar separator)
{
    static const wxString marker = "@default";
    if (!text.Contains(marker))
        return text;
    wxString expanded = text;
    // With nothing to insert, the separator after the marker goes too: "@default,x" becomes "x",
    // not ",x", which SplitChoices would read as an empty first entry.
    if (joined.empty())
        expanded.Replace(marker + wxString(separator), wxString());
    expanded.Replace(marker, joined);
    return expanded;
}

wxArrayString SplitChoices(const wxString& text, wxUniChar separator)
{
    wxArrayString entries;
    if (text.empty())
        return entries;
    wxString entry;
    for (wxUniChar c : text) {
        if (c == separator) {
            entries.Add(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    entries.Add(entry);
    return entries;
}

// Keeps both arrays parallel, one value per caption. With "=" as separator, "1=One" gives value
// "1" and caption "One"; an entry without it serves as both.
void SplitChoiceValues(wxArrayString& captions, wxArrayString& values, wxUniChar valueSeparator)
{
    values.clear();
    for (wxString& caption : captions) {
        const int at = caption.Find(valueSeparator);
        if (at == wxNOT_FOUND) {
            values.Add(caption);
            continue;
        }
        values.Add(caption.Left(static_cast<size_t>(at)));
        const wxString shown = caption.Mid(static_cast<size_t>(at) + 1);
        if (!shown.empty())
            caption = shown;
    }
}

} // namespace wxQZ
