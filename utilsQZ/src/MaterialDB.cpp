#include "utilsQZ/MaterialDB.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <json/json.h>
#include <limits>

namespace {

// 2πc in nm·rad/fs: turns a wavelength in nm into an angular frequency.
constexpr double TwoPiCNm = 1883.6515673088531;

// The members read as numbers, in the order a refusal names them.
const char* const NumberMembers[]
    = { "formula", "B1", "B2", "B3", "C1", "C2", "C3", "wavelengthNmMin", "wavelengthNmMax" };

// Member readers: what the file holds where it converts cleanly, else the default. A
// material whose number is mistyped is left out before it is read: taken as 0, the
// coefficient would give an index that looks plausible and is wrong.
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

bool MaterialDB::LoadMaterialDB(
    const std::string& fileName, std::string* error, std::vector<std::string>* problems)
{
    auto tell = [problems](const std::string& line) {
        if (problems)
            problems->push_back(line);
    };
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

    for (Json::ArrayIndex index = 0; index < root.size(); ++index) {
        const Json::Value& element = root[index];
        const std::string which = "entry " + std::to_string(index + 1);
        if (!element.isObject()) {
            if (!element.isNull())
                tell(which + " is no material (an object with a \"name\") and is left out");
            continue;
        }
        std::string name = Text(element, "name");
        if (name.empty()) {
            tell(which + " has no \"name\" and is left out");
            continue;
        }
        std::string mistyped;
        for (const char* member : NumberMembers) {
            const Json::Value& v = element[member];
            if (!v.isNull() && !v.isNumeric() && !v.isBool())
                mistyped += std::string(mistyped.empty() ? "" : ", ") + "\"" + member + "\"";
        }
        if (!mistyped.empty()) {
            tell("material '" + name + "' is left out: not a number: " + mistyped);
            continue;
        }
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
