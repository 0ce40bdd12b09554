/*
 * Turns the layout tree of an element or file into a column of property rows. The tree is
 * flattened into single entries, and each becomes a PropertyRow with its place, its size and a
 * copy of its entry. Controls are created only for rows that touch the band given to setBand, or
 * whose kind has not been measured yet; other rows borrow the size of their kind, and makeRow can
 * build them from the copied entry. The band must therefore be set before layout, and takeRows
 * hands over the result afterwards. Variables of a linked document follow as rows that cannot be
 * edited.
 */
#include "UI/PropertiesLayoutBuilder.h"

#include "UI/LayoutAttributes.h"
#include "UI/ShownName.h"

#include <ResonaraElements/FileElement.h>
#include <ResonaraElements/MaterialManager.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <tinyxml.h>
#include <utility>
#include <wx/intl.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

void LogError(const wxString& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, text);
}

std::vector<wxString> MaterialNames()
{
    std::vector<std::string> names;
    MaterialManager::Get().GetMaterialList(names, false);
    std::vector<wxString> list;
    list.reserve(names.size());
    for (const std::string& name : names)
        list.push_back(wxString::FromUTF8(name));
    return list;
}

// The kind of the entries that show a linked set-up's variables: a name no layout file
// can hold, so no layout of a user makes such an entry.
const char* const LinkedTag = "linked variable";
// The editors' keys of linked variables start with what no variable name holds.
const wxString LinkedPrefix = "linked/";

} // namespace

// Defined here, where TiXmlElement is a complete type and the entry can be destroyed. Rows can be
// moved but not copied.
PropertyRow::PropertyRow() = default;
PropertyRow::PropertyRow(PropertyRow&&) noexcept = default;
PropertyRow& PropertyRow::operator=(PropertyRow&&) noexcept = default;
PropertyRow::~PropertyRow() = default;

PropertiesLayoutBuilder::PropertiesLayoutBuilder(wxPanel* window, double captionWidth, double valueWidth)
    : m_builder(window, captionWidth, valueWidth)
{
}

PropertiesLayoutBuilder::~PropertiesLayoutBuilder() = default;

// An element takes precedence over the file, and with neither only the closing step runs. Rows are
// added to m_rows, which is emptied by takeRows and not here.
void PropertiesLayoutBuilder::layout(ABCDFile* file, ABCD::Element* element)
{
    m_file = file;
    m_elem = element;
    m_nameLabel = nullptr;
    if (element) {
        m_nameLabel = m_builder.addInfoRow(_("Name:"), ShownName(element->GetName()));
        const ABCD::ElementConstructor* type = element->GetConstructor();
        m_builder.addInfoRow(_("Type:"), type ? wxString::FromUTF8(type->GetCaption()) : wxString());
        m_builder.addSeparator();
        layoutParameters(element->GetLayout());
        bool separated = false;
        forEachLinked(element, [this, &separated](const TiXmlElement& entry) {
            // The exchange gives false only the first time, so one separator precedes the linked
            // rows and none appears when there are none.
            if (!std::exchange(separated, true))
                m_builder.addSeparator();
            layoutSingleParameter(&entry);
        });
    } else if (file) {
        m_builder.addInfoRow(_("Type:"), _("ABCDFile"));
        m_builder.addSeparator();
        layoutParameters(ABCD::ElementManager::Get().GetLayout(ABCDFile::RootTag));
    }
    // The bottom is worked out from the rows because those without controls have no windows to
    // measure.
    m_builder.finishLayout(bottomOf(m_rows));
}

// The band includes its top and excludes its bottom, in the same coordinates as the tops of the
// rows.
void PropertiesLayoutBuilder::setBand(int top, int bottom)
{
    m_bandTop = top;
    m_bandBottom = bottom;
}

// Builds one row at its recorded top and then puts the builder's position back, so a row can be
// made out of turn without moving those that follow.
void PropertiesLayoutBuilder::makeRow(PropertyRow& row)
{
    const int next = m_builder.getY();
    m_builder.setY(row.top);
    // Discards what was recorded before, such as the info rows, so that the second call yields
    // just the windows of this row.
    m_builder.takeMade();
    makeControls(row.entry.get());
    row.windows = m_builder.takeMade();
    row.advance = m_builder.getY() - row.top;
    // Every window of a row stands at its top, wherever the page shows it.
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const wxWindow* window : row.windows) {
        top = std::min(top, window->GetPosition().y);
        // GetBottom is the last pixel inside the window, so one is added. Windows at 10 with
        // height 20 and at 12 with height 24 give a bottom of 36 and an extent of 26.
        bottom = std::max(bottom, window->GetRect().GetBottom() + 1);
    }
    // Without windows the two limits still hold their start values, and subtracting those would
    // overflow.
    row.extent = row.windows.empty() ? 0 : bottom - top;
    m_builder.setY(next);
}

std::vector<PropertyRow> PropertiesLayoutBuilder::takeRows()
{
    std::vector<PropertyRow> rows;
    rows.swap(m_rows);
    return rows;
}

// Gives the last pixel covered, not the one after it: a row at 100 with an extent of 24 ends at
// 123. No rows give 0.
int PropertiesLayoutBuilder::bottomOf(const std::vector<PropertyRow>& rows)
{
    int bottom = 0;
    for (const PropertyRow& row : rows)
        bottom = std::max(bottom, row.top + row.extent - 1);
    return bottom;
}

// Element, group and vars nodes are only containers, so their children are visited in document
// order at any depth. Loop and info nodes are left out with all they contain. Other tags are
// passed on even if unknown, and the visitor has to sort them out.
void PropertiesLayoutBuilder::forEachEntry(
    const TiXmlElement* node, const std::function<void(const TiXmlElement*)>& visit)
{
    if (!node)
        return;
    const std::string& tag = node->ValueStr();
    if (tag == ABCD::LAYOUT_ELEMENT || tag == ABCD::LAYOUT_GROUP || tag == ABCD::LAYOUT_VARS) {
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            forEachEntry(child, visit);
        return;
    }
    if (tag == ABCD::LAYOUT_LOOP || tag == ABCD::LAYOUT_INFO)
        return;
    visit(node);
}

// Also serves as the test for entries that hold a value: buttons are not included, which keeps
// them out of the linked rows.
bool PropertiesLayoutBuilder::hasCaption(const std::string& tag)
{
    return tag == ABCD::LAYOUT_DOUBLE || tag == ABCD::LAYOUT_INT || tag == ABCD::LAYOUT_STRING
        || tag == ABCD::LAYOUT_FILE || tag == ABCD::LAYOUT_BOOL || tag == ABCD::LAYOUT_CHOICE
        || tag == LinkedTag;
}

wxString PropertiesLayoutBuilder::linkedKey(const wxString& variable)
{
    return LinkedPrefix + variable;
}

// The reverse of linkedKey: "linked/width" gives true and puts "width" into variable. For other
// keys variable is left as it was.
bool PropertiesLayoutBuilder::isLinkedKey(const wxString& key, wxString& variable)
{
    return key.StartsWith(LinkedPrefix, &variable);
}

ABCD::Element* PropertiesLayoutBuilder::linkedDocument(const ABCD::Element* element)
{
    const auto* link = dynamic_cast<const ABCD::FileElement*>(element);
    return link ? link->GetEmbedded() : nullptr;
}

// Presents each named value entry of the linked document as a new entry with the linked tag, a
// prefixed key and the caption, or the bare name if there is no caption. That entry lives only
// during the call, so a visitor that keeps it must copy it.
void PropertiesLayoutBuilder::forEachLinked(
    const ABCD::Element* element, const std::function<void(const TiXmlElement&)>& visit)
{
    const ABCD::Element* linked = linkedDocument(element);
    forEachEntry(linked ? linked->GetLayout() : nullptr, [&visit](const TiXmlElement* entry) {
        const char* name = entry->Attribute("name");
        if (!name || !*name || !hasCaption(entry->ValueStr()))
            return;
        TiXmlElement shown(LinkedTag);
        shown.SetAttribute("name", linkedKey(wxString::FromUTF8(name)).utf8_string());
        const char* caption = entry->Attribute("caption");
        shown.SetAttribute("caption", caption ? caption : name);
        visit(shown);
    });
}

void PropertiesLayoutBuilder::layoutParameters(const TiXmlElement* node)
{
    forEachEntry(node, [this](const TiXmlElement* entry) { layoutSingleParameter(entry); });
}

// Collects the label texts that layout would show, without creating controls, so its choice of
// entries has to stay in line with layout. Captions of the own layout are translated here; those
// of linked variables are taken as they stand.
std::vector<wxString> PropertiesLayoutBuilder::captions(ABCDFile* file, ABCD::Element* element)
{
    std::vector<wxString> texts;
    const TiXmlElement* layout = nullptr;
    if (element) {
        texts = { _("Name:"), _("Type:") };
        layout = element->GetLayout();
    } else if (file) {
        texts = { _("Type:") };
        layout = ABCD::ElementManager::Get().GetLayout(ABCDFile::RootTag);
    }
    forEachEntry(layout, [&texts](const TiXmlElement* entry) {
        // Read directly rather than through getName, which would log an error for an entry without
        // a name.
        const char* name = entry->Attribute("name");
        if (name && *name && hasCaption(entry->ValueStr()))
            texts.push_back(wxGetTranslation(getCaption(entry)));
    });
    forEachLinked(element, [&texts](const TiXmlElement& entry) { texts.push_back(getCaption(&entry)); });
    return texts;
}

void PropertiesLayoutBuilder::layoutSingleParameter(const TiXmlElement* node)
{
    if (getName(node).empty())
        return;
    const std::string& tag = node->ValueStr();
    if (tag != ABCD::LAYOUT_BUTTON && !hasCaption(tag)) {
        WXQZ_TRACE("PnlElemProperties::Layout: invalid layout element '%s'", wxString::FromUTF8(tag));
        return;
    }
    PropertyRow row;
    row.top = m_builder.getY();
    // A copy, because a linked entry is gone after this call and the row may get its controls
    // later.
    row.entry = std::make_unique<TiXmlElement>(*node);
    // Rows with the same tag are taken to have the same size, so the first of each kind is made
    // wherever it lies, to measure it. With a band from 300 to 600 and an advance of 30, later
    // rows at 270 or 600 are only recorded, while those at 271 or 599 are made.
    const auto shape = m_shapes.find(tag);
    if (shape != m_shapes.end()
        && (row.top + shape->second.advance <= m_bandTop || row.top >= m_bandBottom)) {
        row.advance = shape->second.advance;
        row.extent = shape->second.extent;
    } else {
        makeRow(row);
        m_shapes[tag] = Shape { row.advance, row.extent };
    }
    // makeRow puts the position back, so the step to the next row happens here for both cases.
    m_builder.setY(row.top + row.advance);
    m_rows.push_back(std::move(row));
}

void PropertiesLayoutBuilder::makeControls(const TiXmlElement* node)
{
    const wxString name = getName(node);
    const std::string& tag = node->ValueStr();
    if (tag == ABCD::LAYOUT_BUTTON) {
        m_builder.addButton(name, getCaption(node));
        return;
    }
    // A button carries its own caption and has returned above; the other kinds get a label first.
    m_builder.addLabel(getCaption(node));
    if (tag == ABCD::LAYOUT_DOUBLE || tag == ABCD::LAYOUT_INT) {
        m_builder.addNumberCtrl(name);
    } else if (tag == ABCD::LAYOUT_STRING) {
        m_builder.addTextCtrl(name);
    } else if (tag == ABCD::LAYOUT_FILE) {
        wxWindow* edit = m_builder.addTextCtrl(name);
        m_builder.addFileButton(edit);
    } else if (tag == LinkedTag) {
        m_builder.addTextCtrl(name)->SetEditable(false);
    } else if (tag == ABCD::LAYOUT_BOOL) {
        wxArrayString choices;
        choices.push_back("true");
        choices.push_back("false");
        // These two words are not translated, and the last argument keeps other text from being
        // typed.
        m_builder.addComboBox(name, choices, true);
    } else {
        // Only choices get here, because layoutSingleParameter has already turned away unknown
        // tags.
        m_builder.addComboBox(name, getChoices(node), isReadOnly(node));
    }
}

// A missing name is logged, an empty one is not; either way the result is empty and
// layoutSingleParameter drops the entry.
wxString PropertiesLayoutBuilder::getName(const TiXmlElement* node)
{
    const char* name = node->Attribute("name");
    if (!name) {
        LogError(_("PnlElemProperties::Layout: missing name in layout"));
        return wxString();
    }
    return wxString::FromUTF8(name);
}

wxString PropertiesLayoutBuilder::getCaption(const TiXmlElement* node)
{
    const char* caption = node->Attribute("caption");
    return caption ? wxString::FromUTF8(caption) : getName(node);
}

bool PropertiesLayoutBuilder::isReadOnly(const TiXmlElement* node)
{
    return LayoutAttributes::ReadOnly(node->Attribute("readonly"));
}

// Without a choices attribute the error is logged and the row still gets its combo box, with an
// empty list. MaterialNames is passed as a function, not as a finished list.
wxArrayString PropertiesLayoutBuilder::getChoices(const TiXmlElement* node)
{
    const char* choices = node->Attribute("choices");
    if (!choices) {
        LogError(_("PnlElemProperties::Layout: missing choices in layout"));
        return wxArrayString();
    }
    return LayoutAttributes::Choices(wxString::FromUTF8(choices),
        LayoutAttributes::Separator(node->Attribute("choicesSep")),
        LayoutAttributes::Sorted(node->Attribute("sorted")), MaterialNames);
}

// Reads from the element if there is one, otherwise from the file. A parameter without a value
// gives an empty string, which the caller cannot tell from a value that is empty.
wxString PropertiesLayoutBuilder::getParameter(const wxString& name)
{
    const ABCD::Element* source = m_elem ? m_elem : m_file;
    std::string value;
    if (!source || !source->GetParameter(name.utf8_string(), value, false)) {
        WXQZ_TRACE("PropertiesLayoutBuilder::GetParameter: parameter '%s' has no value", name);
        return wxString();
    }
    return wxString::FromUTF8(value);
}
