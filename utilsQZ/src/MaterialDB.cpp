#include "utilsQZ/MaterialDB.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <json/json.h>
#include <limits>

namespace {

// 2πc in nm·rad/fs: turns a wavelength in nm into an angular frequency.
constexpr double TwoPiCNm = 1883.6515673088531;

// Member readers: what the file holds where it converts cleanly, else the default, so a
// mistyped member of one material neither stops the loading nor affects other materials.
std::string Text(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    if (v.isString())
        return v.asString();
    if (v.isNumeric() || v.isBool())
        return v.asString();
    return std::string();
}

double Number(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    if (v.isNumeric() || v.isBool())
        return v.asDouble();
    return 0.0;
}

// A real number is truncated; one that no formula type can be gives the type -1, which
// makes every quantity 0.
int Integer(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    if (!(v.isNumeric() || v.isBool()))
        return 0;
    double d = std::trunc(v.asDouble());
    return d >= INT_MIN && d <= INT_MAX ? static_cast<int>(d) : -1;
}

} // namespace

MaterialDB::~MaterialDB() = default;

bool MaterialDB::LoadMaterialDB(const std::string& fileName, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return fail("cannot open the material file '" + fileName + "'");

    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    bool parsed = false;
    try {
        parsed = Json::parseFromStream(builder, in, &root, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
    }
    if (!parsed) {
        while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' '))
            errors.pop_back();
        return fail("the material file '" + fileName + "' is not valid JSON: " + errors);
    }
    if (!root.isArray())
        return true;

    for (const Json::Value& element : root) {
        if (!element.isObject())
            continue;
        std::string name = Text(element, "name");
        if (name.empty())
            continue;
        double nmMax = Number(element, "wavelengthNmMax");
        double nmMin = Number(element, "wavelengthNmMin");
        Material material(Integer(element, "formula"), name,
            { Number(element, "B1"), Number(element, "B2"), Number(element, "B3") },
            { Number(element, "C1"), Number(element, "C2"), Number(element, "C3") }, Text(element, "ref"),
            Text(element, "url"), nmMax > 0.0 ? TwoPiCNm / nmMax : 0.0,
            nmMin > 0.0 ? TwoPiCNm / nmMin : std::numeric_limits<double>::infinity());
        // Assigning keeps the entry's address, so holders of the old material see the new one.
        m_materials[name] = std::move(material);
    }
    return true;
}

const Material* MaterialDB::GetMaterial(const std::string& name) const
{
    auto it = m_materials.find(name);
    return it == m_materials.end() ? nullptr : &it->second;
}

void MaterialDB::GetMaterialList(std::vector<std::string>& list, bool referencedOnly) const
{
    for (const auto& entry : m_materials)
        if (!referencedOnly || !entry.second.getReference().empty() || !entry.second.getUrl().empty())
            list.push_back(entry.first);
}
