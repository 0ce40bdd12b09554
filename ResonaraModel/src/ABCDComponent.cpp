/*
 * Turns each component definition of an XML file into a registered element type whose elements
 * contain a fixed list of inner elements. LoadComponents hands each definition to a
 * ComponentConstructor, which prunes and measures its own copy; Create later builds a Component
 * from that copy. A Component keeps its variables in m_numbers and m_texts, and the inner elements
 * reach them by name through their parent link. An update therefore refreshes the variables first
 * and the inner elements after them. Definitions depend on file order: one can use only types
 * registered before it, as unknown ones are cut out while it loads.
 */
#include "ResonaraModel/ABCDComponent.h"

#include "ModelText.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDNames.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/XmlReader.h"

#include <algorithm>
#include <resonara/Numbers.h>
#include <tinyxml.h>
#include <wx/intl.h>

namespace ABCD {

namespace {

const char* const ComponentsRoot = "ABCDComponents";
const char* const ComponentTag = "component";
const char* const MergedFlag = "merged";

// Beyond these an element of a component type would take unbounded time and memory to
// build: a type is refused when its elements nest components deeper or hold more
// elements than this.
constexpr unsigned MaxComponentNesting = 32;
constexpr std::size_t MaxComponentElements = 100000;

void LogApplication(int severity, const wxString& text)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, severity, text, 0, wxQZ::Log::STYLE_BY_SEVERITY);
}

// Removes every "elem" below `node` whose type is not registered yet; `ownId` names the
// component being defined, whose use inside itself is reported.
void DropUnknownElements(TiXmlElement& node, const std::string& ownId)
{
    const ElementManager& registry = ElementManager::Get();
    TiXmlElement* child = node.FirstChildElement();
    while (child) {
        // Taken before the removal below, since RemoveChild deletes the child and with it the link
        // to its sibling.
        TiXmlElement* next = child->NextSiblingElement();
        if (child->ValueStr() == ABCD_ELEMENT) {
            const std::string* typeId = child->Attribute(ABCD_TYPEID);
            // An element without a typeid goes too, but without a message; only a use of the
            // component's own id is reported. That id is normally not registered yet at this
            // point, so the self-reference is found here and can't lead to endless construction.
            if (!typeId || !registry.FindConstructor(*typeId)) {
                if (typeId && *typeId == ownId)
                    LogApplication(wxQZ::Log::ERROR,
                        wxString::Format(wxGetTranslation("Component '%s' contains itself; "
                                                          "the inner element is left out"),
                            ToWx(ownId)));
                node.RemoveChild(child);
                child = next;
                continue;
            }
        }
        // Kept elements and other tags are searched as well, so an unknown element inside a group
        // is also found. A removed element takes its whole subtree with it and needs no visit.
        DropUnknownElements(*child, ownId);
        child = next;
    }
}

// Reads a "double" or "int" default as a formatted stream extraction of a double would:
// the number at the start, and whether the stream would stay good (something was read and
// text follows it).
double LeadingNumber(const std::string& text, bool& streamGood)
{
    double value = 0.0;
    std::size_t end = 0;
    if (!ReadNumberPrefix(text, true, value, end)) {
        streamGood = false;
        return 0.0;
    }
    // For "25" the number ends at 2, the size of the text, so the result is false, as for a stream
    // that has hit its end. For "25 mm" it ends at 2 of 5 and the result is true.
    streamGood = end < text.size();
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// ComponentConstructor

ComponentConstructor::ComponentConstructor() = default;

ComponentConstructor::~ComponentConstructor() = default;

void ComponentConstructor::Load(const TiXmlElement* definition)
{
    // A deep copy, because the document it comes from lives only as long as LoadComponents runs,
    // while Create needs the definition for every later element.
    m_definition.reset(static_cast<TiXmlElement*>(definition->Clone()));
    const std::string* typeId = definition->Attribute(ABCD_TYPEID);
    if (typeId)
        m_id = *typeId;
    if (const std::string* text = definition->Attribute(std::string("caption")))
        m_caption = *text;
    if (const std::string* text = definition->Attribute(std::string("category")))
        m_category = *text;
    if (const std::string* text = definition->Attribute(std::string("description")))
        m_description = *text;
    // Must run before the count: CountInnerElements dereferences the typeid of each element it
    // meets, and only the pruning makes sure that there is one.
    DropUnknownElements(*m_definition, m_id);
    m_nestingDepth = 1;
    m_elementCount = 0;
    CountInnerElements(*m_definition);
}

// Adds up what one element of this type would build. An inner component isn't walked again: its
// own totals were worked out when it was loaded, which came earlier because it is already
// registered.
void ComponentConstructor::CountInnerElements(const TiXmlElement& node)
{
    const ElementManager& registry = ElementManager::Get();
    for (const TiXmlElement* child = node.FirstChildElement(ABCD_ELEMENT); child;
         child = child->NextSiblingElement(ABCD_ELEMENT)) {
        ++m_elementCount;
        const auto* inner = dynamic_cast<const ComponentConstructor*>(
            registry.FindConstructor(*child->Attribute(ABCD_TYPEID)));
        if (inner) {
            // Depth 1 is a component without inner components, so holding one of depth 1 gives 2.
            // The count takes the inner element and its content: two inner components of 10
            // elements each give 2 + 20 = 22.
            m_nestingDepth = std::max(m_nestingDepth, inner->m_nestingDepth + 1);
            m_elementCount += inner->m_elementCount;
        }
        CountInnerElements(*child);
    }
}

std::string ComponentConstructor::GetId() const
{
    return m_id;
}

std::string ComponentConstructor::GetCaption() const
{
    return m_caption.empty() ? m_id : m_caption;
}

std::string ComponentConstructor::GetCategory() const
{
    return m_category;
}

std::string ComponentConstructor::GetDescription() const
{
    return m_description;
}

std::string ComponentConstructor::GetLayoutId() const
{
    return m_layoutId.empty() ? m_id : m_layoutId;
}

Element* ComponentConstructor::Create(TiXmlElement* node) const
{
    // Held by a unique_ptr until both steps are done, so an exception frees the half-built
    // component. The caller owns the returned element.
    std::unique_ptr<Component> component(new Component(*this));
    // Has to come before Load: the definition fills m_numbers and m_texts, from which Load writes
    // the default parameters when node is null and which it updates in either case.
    component->LoadDefinition(m_definition.get());
    component->Load(node);
    return component.release();
}

// ---------------------------------------------------------------------------------------
// Component

Component::Component(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

Component::~Component()
{
    clear();
}

void Component::clear()
{
    // The component owns its inner elements through plain pointers, so nothing else deletes them.
    for (Element* element : m_elements)
        delete element;
    m_elements.clear();
}

bool Component::LoadDefinition(const TiXmlElement* definition)
{
    m_definition.reset(static_cast<TiXmlElement*>(definition->Clone()));
    if (const std::string* flags = m_definition->Attribute(std::string("flags"))) {
        std::size_t start = 0;
        for (;;) {
            // Splits at commas without trimming: "merged,x" gives "merged" at 0 and, starting
            // again at 7, "x", which is warned about. An empty item, as after a trailing comma, is
            // an unknown flag too.
            const std::size_t comma = flags->find(',', start);
            const std::string item
                = flags->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (item == MergedFlag)
                m_merged = true;
            else
                LogApplication(wxQZ::Log::WARNING,
                    wxString::Format(
                        wxGetTranslation("Component::LoadDefinition: unknown flag '%s'"), ToWx(item)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    if (const TiXmlElement* vars = m_definition->FirstChildElement(LAYOUT_VARS))
        ParseVars(vars);
    for (const TiXmlElement* node = m_definition->FirstChildElement(ABCD_ELEMENT); node;
         node = node->NextSiblingElement(ABCD_ELEMENT)) {
        // Construct evaluates the inner element once before SetParent links it, so its formulas
        // can't see the component's variables yet. The update that Load runs afterwards evaluates
        // it again with the parent in place. A type that is no longer registered gives null and is
        // passed over.
        if (Element* element = ElementManager::Get().Construct(node)) {
            element->SetParent(this);
            m_elements.push_back(element);
        }
    }
    return true;
}

void Component::ParseVars(const TiXmlElement* layout)
{
    const std::string& tag = layout->ValueStr();
    // Containers carry no variable themselves; their entries are collected at any depth into the
    // same two maps, so of two entries with one name the later one sets the value.
    if (tag == LAYOUT_ELEMENT || tag == LAYOUT_GROUP || tag == LAYOUT_VARS) {
        for (const TiXmlElement* child = layout->FirstChildElement(); child;
             child = child->NextSiblingElement())
            ParseVars(child);
        return;
    }
    if (tag == LAYOUT_BUTTON)
        return;
    const std::string* name = layout->Attribute(std::string("name"));
    if (!name)
        return;
    const std::string* defaultText = layout->Attribute(LAYOUT_DEFAULT);
    if (tag == LAYOUT_DOUBLE || tag == LAYOUT_INT) {
        double value = 0.0;
        if (defaultText) {
            // "800" leaves the stream not good, so it goes into both maps. "a/2" starts with no
            // number: it is kept as text, with 0 as the number until the first update. "800 nm" is
            // kept as the number 800 only.
            bool streamGood = false;
            value = LeadingNumber(*defaultText, streamGood);
            // A default that is a plain number or no number at all is kept as text too,
            // so that a formula default is evaluated at every update.
            if (!streamGood)
                m_texts[*name] = *defaultText;
        }
        m_numbers[*name] = std::complex<double>(value, 0.0);
        return;
    }
    // Any other kind of entry is a text variable, which exists even without a default and then
    // starts empty.
    m_texts[*name] = defaultText ? *defaultText : std::string();
}

void Component::CreateDefaultParameter(TiXmlElement* node)
{
    // Numbers first, texts second: for a name in both maps the text overwrites the number. With
    // the default "a/2" the attribute is first "0" and then "a/2", so the formula survives.
    for (const auto& number : m_numbers)
        node->SetAttribute(number.first, Numbers::Format(number.second.real()));
    for (const auto& text : m_texts)
        node->SetAttribute(text.first, text.second);
}

bool Component::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    // Texts come before numbers because the loop below passes them on as defaults. The value
    // stored here is also the default given at the next update.
    for (auto& text : m_texts)
        text.second = ConfigString(text.first, text.second, true);
    for (auto& number : m_numbers) {
        const auto text = m_texts.find(number.first);
        const double value = text != m_texts.end() ? ConfigDouble(number.first, text->second, true)
                                                   : ConfigDouble(number.first, number.second.real(), true);
        number.second = std::complex<double>(value, 0.0);
    }
    // Last, because the inner elements look up the variables set above; done earlier, they would
    // calculate with the values of the previous update. Their results are not passed on, so a
    // failing inner element doesn't make the component's update fail.
    for (Element* element : m_elements)
        element->UpdateParameter();
    return true;
}

const TiXmlElement* Component::GetLayout() const
{
    // The layout comes from the component's own definition instead of the layout file; a
    // definition without variables has none.
    return m_definition ? m_definition->FirstChildElement(LAYOUT_VARS) : nullptr;
}

// Frames both directions of travel: run walks the inner elements, while the selection and the
// hidden state are set before it and put back after it.
template<class Run>
bool Component::ApplyInner(Beam& beam, Run run)
{
    // Has to be a named local: its destructor restores the selection stored by the constructor, so
    // the condition holds until this function returns. An unnamed temporary would end before the
    // first inner element acts.
    const BeamCondition condition(beam, this, m_condition);
    // The component is plotted before the hidden state is set, so it shows up as one element while
    // its content is drawn as hidden.
    beam.Plot(this, 0.0);
    const int previous = beam.SetHidden(m_merged ? Beam::Hidden | Beam::Merged : Beam::Hidden);
    const bool result = run();
    // Puts back the state found on entry instead of clearing it, so that a component nested in
    // another leaves the outer one's remaining elements hidden.
    beam.SetHidden(previous);
    beam.DoneWith(this);
    return result;
}

bool Component::Apply(Beam& beam)
{
    return ApplyInner(beam, [&] {
        bool result = true;
        // The call stands left of && so that every element acts on the beam even after one has
        // failed; the other way round, the first failure would skip the rest.
        for (Element* element : m_elements)
            result = element->Apply(beam) && result;
        return result;
    });
}

bool Component::ApplyR(Beam& beam)
{
    return ApplyInner(beam, [&] {
        bool result = true;
        // Travelling backwards, the beam meets the last element first, and each element acts in
        // its reverse form, which matters for components nested inside.
        for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
            result = (*it)->ApplyR(beam) && result;
        return result;
    });
}

const std::complex<double>* Component::ResolveComplexVar(const std::string& name)
{
    // A variable of the component hides one of the same name further out. The pointer leads to the
    // stored value itself, so the next update changes what it points to.
    const auto it = m_numbers.find(name);
    return it != m_numbers.end() ? &it->second : Element::ResolveComplexVar(name);
}

bool Component::ResolveStringVar(const std::string& name, std::string& value)
{
    const auto it = m_texts.find(name);
    if (it == m_texts.end())
        return Element::ResolveStringVar(name, value);
    value = it->second;
    return true;
}

void Component::SetOwner(ABCDFile* owner)
{
    // The base returns early when the owner is unchanged, but the inner elements are told in any
    // case and each decides for itself whether it needs a new id.
    Element::SetOwner(owner);
    for (Element* element : m_elements)
        element->SetOwner(owner);
}

// ---------------------------------------------------------------------------------------
// Loading the components file

bool ElementManager::LoadComponents(const std::string& filename)
{
    TiXmlDocument document;
    const wxQZ::XmlReadResult read = wxQZ::ReadXmlFile(filename, document);
    if (read.status == wxQZ::XmlReadResult::Failed) {
        LogApplication(wxQZ::Log::ERROR,
            wxString::Format(wxGetTranslation("unable to load components from file '%s': %s (line %d)"),
                ToWx(filename), ToWx(read.message), read.line));
        return false;
    }
    if (read.status == wxQZ::XmlReadResult::Refused) {
        LogApplication(wxQZ::Log::ERROR,
            wxString::Format(wxGetTranslation("unable to load components from file '%s': %s"), ToWx(filename),
                ToWx(read.message)));
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement(ComponentsRoot);
    if (!root) {
        LogApplication(wxQZ::Log::ERROR,
            wxString::Format(wxGetTranslation("unable to load components from file '%s': "
                                              "no 'ABCDComponents' root node"),
                ToWx(filename)));
        return false;
    }
    for (const TiXmlElement* node = root->FirstChildElement(ComponentTag); node;
         node = node->NextSiblingElement(ComponentTag)) {
        std::unique_ptr<ComponentConstructor> constructor(new ComponentConstructor);
        constructor->Load(node);
        // A definition without an id could never be looked up, so it is passed over without a
        // message.
        if (constructor->GetId().empty())
            continue;
        // Depth 32 is still accepted, 33 is not. Since a refused type stays unregistered, later
        // definitions that use it lose those elements while they load.
        if (constructor->GetNestingDepth() > MaxComponentNesting
            || constructor->GetElementCount() > MaxComponentElements) {
            LogApplication(wxQZ::Log::ERROR,
                wxString::Format(wxGetTranslation("Component '%s' nests components too deeply; "
                                                  "it is not registered"),
                    ToWx(constructor->GetId())));
            continue;
        }
        // Registered inside the loop so that the definitions that follow can use this one. If the
        // id is already taken, Register refuses and the earlier type stays.
        Register(std::move(constructor));
    }
    // True means that the file was read and has the right root, even if single components were
    // left out.
    return true;
}

} // namespace ABCD
