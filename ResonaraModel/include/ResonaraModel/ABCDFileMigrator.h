#pragma once

#include "ResonaraModel/Export.h"

#include <string>

class ABCDFile;

// Upgrades a document read in an older format version to the current one (2.0).
class RESONARAMODEL_API ABCDFileMigrator {
public:
    explicit ABCDFileMigrator(ABCDFile& file);
    ~ABCDFileMigrator();
    ABCDFileMigrator(const ABCDFileMigrator&) = delete;
    ABCDFileMigrator& operator=(const ABCDFileMigrator&) = delete;

    // Upgrades a document that was read with format version `version`.
    void migrateFrom(double version);
    // Version 2 calls the focus distance of a "FocusedBeam" "L_s" instead of "d".
    void migrateFromV1To2();
    // Renames the parameter `oldName` of every element of type `typeId` (the whole tree,
    // depth-first); true when at least one element changed.
    bool replaceVariable(const std::string& typeId, const std::string& oldName, const std::string& newName);
    // Sets the root's "version" and reports the migration as a change.
    void setVersionAndModified(const std::string& version);

private:
    ABCDFile& m_file;
};
