/*
 * Looks up a help page by a list of keywords, where the order of the keywords outranks that of the
 * index.
 */
#include "help/HelpTopics.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <wx/html/helpdata.h>

HelpTopic FindHelpTopic(const wxHtmlHelpDataItems& index, const std::vector<wxString>& keywords)
{
    for (const wxString& keyword : keywords) {
        if (keyword.empty())
            continue;
        for (size_t i = 0; i < index.GetCount(); ++i) {
            const wxHtmlHelpDataItem& item = index[i];
            // Case is ignored, and an entry without a page is passed over so that a later namesake
            // can still match.
            if (item.name.IsSameAs(keyword, false) && !item.page.empty())
                return { item.name, item.page };
        }
    }
    return {};
}

std::vector<wxString> ElementTypeKeywords(const ABCD::ElementConstructor& type)
{
    // Given to FindHelpTopic, this order lets the category count only when the other texts find no
    // page.
    std::vector<wxString> keywords;
    for (const std::string& text :
        { type.GetCaption(), type.GetId(), type.GetLayoutId(), type.GetCategory() })
        if (!text.empty())
            keywords.push_back(wxString::FromUTF8(text));
    return keywords;
}
