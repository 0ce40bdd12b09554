#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// What the element clipboard and drag format carries: never an address. A reader of the
// same run (same process and run token) finds the writer's live record by its serial and
// the elements by document serial and id; any other reader, or one whose record is gone,
// inserts copies made from the XML. The XML is one "elements" node whose children are
// the elements' "elem" nodes or type placeholders.
inline constexpr char ElementPayloadRoot[] = "elements";

struct ElementPayload {
    static constexpr std::uint32_t FormatVersion = 1;

    std::uint64_t process = 0;
    // Made once per run, so a later process with the same id is not taken for this one.
    std::uint64_t runToken = 0;
    std::uint64_t recordSerial = 0;
    // 0: the elements belong to no document (palette prototypes).
    std::uint64_t fileSerial = 0;
    std::vector<std::uint32_t> ids;
    std::int32_t sourceKind = 0;
    std::int32_t targetKind = 0;
    std::int32_t result = 0;
    std::string xml;

    bool operator==(const ElementPayload& other) const;
};

// The bytes of a payload: a magic word and the version, then the fields in the order of
// the struct, integers little-endian, the ids and the XML each after their count.
std::string EncodeElementPayload(const ElementPayload& payload);
// False, with `payload` unspecified and `problem` saying why, for bytes that are not
// exactly one payload of this version.
bool DecodeElementPayload(const void* data, std::size_t size, ElementPayload& payload, std::string& problem);

// The "elements" node of a payload's XML. Any program may have written the XML, so it is
// read as every outside XML text is, through the checked reader (nesting depth, UTF-8);
// null, with `problem` saying why, when it does not read or its root is another node.
std::shared_ptr<const TiXmlElement> ReadPayloadElements(const std::string& xml, std::string& problem);
