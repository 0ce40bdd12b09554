#include "edit/CMD_SetupGroup.h"

#include "edit/ElementPlace.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <ResonaraModel/ABCDNames.h>
#include <string>
#include <tinyxml.h>
#include <unordered_set>
#include <wx/intl.h>
#include <wxQZ/Debug/Debug.h>

namespace {

std::unique_ptr<TiXmlElement> Copy(const TiXmlElement* node)
{
    return node ? std::make_unique<TiXmlElement>(*node) : nullptr;
}

} // namespace

CMD_SetupGroup::CMD_SetupGroup(
    ABCDFile* file, std::uint32_t group, const TiXmlElement* varsBefore, const TiXmlElement* varsAfter)
    : wxCommand(true, _("setup group"))
    , file(file)
    , group(group)
    , varsBefore(Copy(varsBefore))
    , varsAfter(Copy(varsAfter))
{
}

CMD_SetupGroup::~CMD_SetupGroup() = default;

bool CMD_SetupGroup::Do()
{
    if (!init) {
        init = varsBefore || varsAfter;
        ABCD::Group* target = init ? FindGroup(*file, group) : nullptr;
        if (TiXmlElement* node = target ? target->GetParameter() : nullptr)
            Exchange(*target, *node, varsBefore.get(), varsAfter.get());
        return init;
    }
    Apply(varsAfter.get());
    return true;
}

bool CMD_SetupGroup::Undo()
{
    WXQZ_ASSERT(init, "init");
    Apply(varsBefore.get());
    return true;
}

void CMD_SetupGroup::Apply(const TiXmlElement* vars)
{
    WXQZ_ASSERT(file, "file");
    ABCD::Group* target = FindGroup(*file, group);
    TiXmlElement* node = target ? target->GetParameter() : nullptr;
    if (!node)
        return;
    const ABCDFile::ScopedLock lock(*file);
    TiXmlElement* current = node->FirstChildElement(ABCD::LAYOUT_VARS);
    Exchange(*target, *node, current, vars);
    if (vars && current)
        node->ReplaceChild(current, *vars);
    else if (vars)
        node->InsertEndChild(*vars);
    else if (current)
        node->RemoveChild(current);
    target->UpdateLayout();
    // As the dialog does: the group's elements read their formulas with the variables now
    // declared.
    target->UpdateParameter();
    target->Modify(2);
}

void CMD_SetupGroup::Exchange(
    const ABCD::Group& group, TiXmlElement& node, const TiXmlElement* from, const TiXmlElement* to)
{
    const std::unordered_set<std::string> before = ABCD::DeclaredVariables(from);
    const std::unordered_set<std::string> after = ABCD::DeclaredVariables(to);
    // What the group reads besides its variables stays: a cavity goes on reading its
    // type when the layout no longer offers it.
    const std::unordered_set<std::string> own = group.OwnParameters();
    for (const std::string& name : before) {
        if (after.count(name) || own.count(name))
            continue;
        if (const std::string* text = node.Attribute(name)) {
            dropped[name] = *text;
            node.RemoveAttribute(name);
        }
    }
    for (const std::string& name : after) {
        const auto kept = dropped.find(name);
        if (kept != dropped.end() && !node.Attribute(name))
            node.SetAttribute(name, kept->second);
    }
}
