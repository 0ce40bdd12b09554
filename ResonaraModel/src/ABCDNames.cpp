/*
 * Keeps the tag and attribute names in one place, so that a file is written and read with the same
 * spelling.
 */
#include "ResonaraModel/ABCDNames.h"

namespace ABCD {

const std::string ABCD_ELEMENT = "elem";
const std::string ABCD_TYPEID = "typeid";
const std::string ABCD_EID = "id";

// Searching a layout for variables descends into these three tags instead of declaring their
// names.
const std::string LAYOUT_ELEMENT = "element";
const std::string LAYOUT_GROUP = "group";
const std::string LAYOUT_VARS = "vars";

const std::string LAYOUT_DOUBLE = "double";
const std::string LAYOUT_INT = "int";
const std::string LAYOUT_STRING = "string";
const std::string LAYOUT_FILE = "file";
const std::string LAYOUT_SPECTRUM = "spectrum";
const std::string LAYOUT_CHOICE = "choice";
const std::string LAYOUT_BOOL = "bool";
const std::string LAYOUT_BUTTON = "button";

const std::string LAYOUT_LOOP = "loop";
const std::string LAYOUT_DEFAULT = "default";
const std::string LAYOUT_INFO = "info";

} // namespace ABCD
