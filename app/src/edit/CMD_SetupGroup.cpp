/*
 * Switches a group between two stored copies of its parameter node, one from before a setup and
 * one from after it. The command owns both copies and finds the group by id at each run. Undo and
 * a repeated Do share Apply, which replaces the node and then has the group take it up.
 */
#include "edit/CMD_SetupGroup.h"

#include "edit/ElementPlace.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <ResonaraModel/ABCDNames.h>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wxQZ/Debug/Debug.h>

namespace {

std::unique_ptr<TiXmlElement> Copy(const TiXmlElement* node)
{
    return node ? std::make_unique<TiXmlElement>(*node) : nullptr;
}

bool HasLayout(const TiXmlElement* node)
{
    return node && node->FirstChildElement(ABCD::LAYOUT_VARS);
}

} // namespace

CMD_SetupGroup::CMD_SetupGroup(
    ABCDFile* file, std::uint32_t group, const TiXmlElement* before, const TiXmlElement* after)
    : wxCommand(true, _("setup group"))
    , file(file)
    , group(group)
    , before(Copy(before))
    , after(Copy(after))
{
}

CMD_SetupGroup::~CMD_SetupGroup() = default;

bool CMD_SetupGroup::Do()
{
    // The first run applies nothing. It only tells whether either state has layout variables;
    // wxCommandProcessor keeps no command whose Do returns false. Later runs apply the after
    // state.
    if (!init) {
        init = HasLayout(before.get()) || HasLayout(after.get());
        return init;
    }
    Apply(after.get());
    return true;
}

bool CMD_SetupGroup::Undo()
{
    WXQZ_ASSERT(init, "init");
    Apply(before.get());
    return true;
}

void CMD_SetupGroup::Apply(const TiXmlElement* node)
{
    WXQZ_ASSERT(file, "file");
    ABCD::Group* target = FindGroup(*file, group);
    TiXmlElement* own = target ? target->GetParameter() : nullptr;
    // A group that is gone, or a state that was null, leaves the document as it is.
    if (!own || !node)
        return;
    const ABCDFile::ScopedLock lock(*file);
    *own = *node;
    target->UpdateLayout();
    // As the dialog does: the group's elements read their formulas with the variables now
    // declared.
    target->UpdateParameter();
    target->Modify(2);
}
