#pragma once

#include "ResonaraModel/Export.h"

#include <string>

// The names of element nodes and of layout entries, shared by the model, the element
// types and the program's layout builders.
namespace ABCD {

// An element's parameter node and its two fixed attributes.
RESONARAMODEL_API extern const std::string ABCD_ELEMENT; // "elem"
RESONARAMODEL_API extern const std::string ABCD_TYPEID; // "typeid"
RESONARAMODEL_API extern const std::string ABCD_EID; // "id"

// Containers of a layout.
RESONARAMODEL_API extern const std::string LAYOUT_ELEMENT; // "element"
RESONARAMODEL_API extern const std::string LAYOUT_GROUP; // "group"
RESONARAMODEL_API extern const std::string LAYOUT_VARS; // "vars"

// Entry kinds of a layout.
RESONARAMODEL_API extern const std::string LAYOUT_DOUBLE; // "double"
RESONARAMODEL_API extern const std::string LAYOUT_INT; // "int"
RESONARAMODEL_API extern const std::string LAYOUT_STRING; // "string"
RESONARAMODEL_API extern const std::string LAYOUT_FILE; // "file"
RESONARAMODEL_API extern const std::string LAYOUT_SPECTRUM; // "spectrum"
RESONARAMODEL_API extern const std::string LAYOUT_CHOICE; // "choice"
RESONARAMODEL_API extern const std::string LAYOUT_BOOL; // "bool"
RESONARAMODEL_API extern const std::string LAYOUT_BUTTON; // "button"

// Special children and attributes of a layout.
RESONARAMODEL_API extern const std::string LAYOUT_LOOP; // "loop"
RESONARAMODEL_API extern const std::string LAYOUT_DEFAULT; // "default"
RESONARAMODEL_API extern const std::string LAYOUT_INFO; // "info"

} // namespace ABCD
