/*
 * Brings a loaded document up to the current format by renaming stored parameters in its elements.
 * LoadFromFile runs it after clearing the modified state, so a migration leaves the document to be
 * saved.
 */
#include "ResonaraModel/ABCDFileMigrator.h"

#include "ElementTree.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDFile.h"

ABCDFileMigrator::ABCDFileMigrator(ABCDFile& file)
    : m_file(file)
{
}

ABCDFileMigrator::~ABCDFileMigrator() = default;

void ABCDFileMigrator::migrateFrom(double version)
{
    if (version < 2.0)
        migrateFromV1To2();
}

void ABCDFileMigrator::migrateFromV1To2()
{
    // If nothing was renamed, the version and the modified state stay as they were.
    if (replaceVariable("FocusedBeam", "d", "L_s"))
        setVersionAndModified("2.0");
}

bool ABCDFileMigrator::replaceVariable(
    const std::string& typeId, const std::string& oldName, const std::string& newName)
{
    bool changed = false;
    // The test returns false even after a change, so the walk reaches every matching element. A
    // 'd' of "150" becomes an 'L_s' of "150", and UpdateParameter comes last so that the element
    // reads the new name.
    ABCD::FindInTree(m_file, [&](ABCD::Element* element) {
        std::string text;
        if (element->GetConstructor() && element->GetConstructor()->GetId() == typeId
            && element->GetParameter(oldName, text, false)) {
            element->SetParameter(newName, text);
            element->ClearParameter(oldName);
            element->UpdateParameter();
            changed = true;
        }
        return false;
    });
    return changed;
}

void ABCDFileMigrator::setVersionAndModified(const std::string& version)
{
    m_file.SetParameter("version", version);
    m_file.Modify(ABCD::Element::Migrated);
}
