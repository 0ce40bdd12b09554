#pragma once

#include "utilsQZ/Export.h"
#include "utilsQZ/Material.h"

#include <map>
#include <string>
#include <vector>

// Materials by name, merged from JSON material files. The database only grows: a
// material of a later file replaces the one of the same name in place, so pointers
// handed out earlier see the new definition.
class UTILSQZ_API MaterialDB {
public:
    MaterialDB() = default;
    virtual ~MaterialDB();

    // Reads one material file and merges its materials. False, with the reason in
    // *error when given, if the file cannot be opened or is not valid JSON; the database
    // is then unchanged. Elements that are not objects or have no name, and materials
    // with a member that should be a number and is none, are left out; each of these is
    // told in a line of *problems.
    bool LoadMaterialDB(const std::string& fileName, std::string* error = nullptr,
        std::vector<std::string>* problems = nullptr);

    // The material of exactly that name, or null.
    const Material* GetMaterial(const std::string& name) const;
    const std::map<std::string, Material>& GetMaterials() const { return m_materials; }
    // Appends the names in map order; with referencedOnly, only materials whose
    // reference or url is not empty.
    void GetMaterialList(std::vector<std::string>& list, bool referencedOnly) const;

private:
    std::map<std::string, Material> m_materials;
};
