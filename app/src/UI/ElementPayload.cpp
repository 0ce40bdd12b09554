/*
 * Turns an element payload into a flat string of bytes and back, and parses the XML text it
 * carries. The bytes are a magic mark, a format version, fixed-width integers, a counted list of
 * ids and a counted text. EncodeElementPayload and DecodeElementPayload must treat the fields in
 * the same order and widths, so a change to either needs a new FormatVersion. Decoding checks each
 * length against the bytes left and explains a refusal in the caller's string.
 */
#include "UI/ElementPayload.h"

#include <cstring>
#include <string>
#include <tinyxml.h>
#include <type_traits>
#include <utility>
#include <wxQZ/XmlReader.h>

namespace {

constexpr char Magic[4] = { 'R', 'S', 'E', 'L' };

// Writes the lowest byte first whatever the machine's own order: a 32-bit 258 becomes the bytes 2,
// 1, 0, 0. The width written is that of T, so changing the type of a payload field changes the
// format.
template<class T>
void Put(std::string& out, T value)
{
    using U = std::make_unsigned_t<T>;
    const auto bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

// A cursor over bytes it does not own, which must stay alive while it reads. A read that asks for
// more than is left returns false and changes neither the position nor the output.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size)
        : m_data(data)
        , m_left(size)
    {
    }

    template<class T>
    bool Get(T& value)
    {
        using U = std::make_unsigned_t<T>;
        if (m_left < sizeof(T))
            return false;
        U bits = 0;
        // Undoes Put: the bytes 2, 1, 0, 0 give 2 + 1 * 256 = 258.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<U>(static_cast<U>(m_data[i]) << (8 * i));
        value = static_cast<T>(bits);
        Skip(sizeof(T));
        return true;
    }

    bool GetBytes(std::size_t count, std::string& out)
    {
        // Comparing with the bytes left, rather than moving the pointer first, keeps a huge count
        // from running past the end.
        if (m_left < count)
            return false;
        out.assign(reinterpret_cast<const char*>(m_data), count);
        Skip(count);
        return true;
    }

    std::size_t Left() const { return m_left; }

private:
    void Skip(std::size_t count)
    {
        m_data += count;
        m_left -= count;
    }

    const unsigned char* m_data;
    std::size_t m_left;
};

} // namespace

bool ElementPayload::operator==(const ElementPayload& other) const
{
    return process == other.process && runToken == other.runToken && recordSerial == other.recordSerial
        && fileSerial == other.fileSerial && ids == other.ids && sourceKind == other.sourceKind
        && targetKind == other.targetKind && result == other.result && xml == other.xml;
}

std::string EncodeElementPayload(const ElementPayload& payload)
{
    // Magic has no terminating zero, so its length must be given.
    std::string out(Magic, sizeof(Magic));
    Put(out, ElementPayload::FormatVersion);
    Put(out, payload.process);
    Put(out, payload.runToken);
    Put(out, payload.recordSerial);
    Put(out, payload.fileSerial);
    Put(out, static_cast<std::uint32_t>(payload.ids.size()));
    for (const std::uint32_t id : payload.ids)
        Put(out, id);
    Put(out, payload.sourceKind);
    Put(out, payload.targetKind);
    Put(out, payload.result);
    Put(out, static_cast<std::uint32_t>(payload.xml.size()));
    out += payload.xml;
    return out;
}

// On false the payload may already be partly overwritten and must not be used; problem then says
// why.
bool DecodeElementPayload(const void* data, std::size_t size, ElementPayload& payload, std::string& problem)
{
    const auto refuse = [&problem](std::string why) {
        problem = std::move(why);
        return false;
    };
    if (!data || size == 0)
        return refuse("it is empty");
    if (size < sizeof(Magic) || std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return refuse("it is not element data of this program");
    Reader in(static_cast<const unsigned char*>(data) + sizeof(Magic), size - sizeof(Magic));
    const char* const cut = "it ends inside its header";
    std::uint32_t version = 0;
    if (!in.Get(version))
        return refuse(cut);
    // The version is judged before the other fields, because their layout depends on it.
    if (version != ElementPayload::FormatVersion)
        return refuse("it is of format " + std::to_string(version) + ", this program reads format "
            + std::to_string(ElementPayload::FormatVersion));
    std::uint32_t count = 0;
    if (!in.Get(payload.process) || !in.Get(payload.runToken) || !in.Get(payload.recordSerial)
        || !in.Get(payload.fileSerial) || !in.Get(count))
        return refuse(cut);
    // A count larger than the bytes left is refused before anything is reserved for it.
    if (count > in.Left() / sizeof(std::uint32_t))
        return refuse("it claims " + std::to_string(count) + " element ids, more than its "
            + std::to_string(size) + " bytes hold");
    // The check above leaves enough bytes for each id, so the reads below cannot fail. With 10
    // bytes left, 10 / 4 allows 2 ids and a count of 3 is refused; dividing also avoids an
    // overflow that count * 4 could cause.
    payload.ids.assign(count, 0);
    for (std::uint32_t& id : payload.ids)
        in.Get(id);
    std::uint32_t xmlSize = 0;
    if (!in.Get(payload.sourceKind) || !in.Get(payload.targetKind) || !in.Get(payload.result)
        || !in.Get(xmlSize))
        return refuse(cut);
    // A failed GetBytes consumes nothing, so the message can still report the true number of bytes
    // left.
    if (!in.GetBytes(xmlSize, payload.xml))
        return refuse("it claims an XML text of " + std::to_string(xmlSize) + " bytes, more than the "
            + std::to_string(in.Left()) + " bytes left");
    // The text must end exactly where the data ends.
    if (in.Left() != 0)
        return refuse("it goes on for " + std::to_string(in.Left()) + " bytes after its end");
    return true;
}

std::shared_ptr<const TiXmlElement> ReadPayloadElements(const std::string& xml, std::string& problem)
{
    TiXmlDocument document;
    const wxQZ::XmlReadResult read = wxQZ::ReadXmlText(xml, document);
    if (read.status == wxQZ::XmlReadResult::Refused) {
        problem = "its XML is refused: " + read.message;
        return nullptr;
    }
    if (!read) {
        problem = "its XML does not read at line " + std::to_string(read.line) + ": " + read.message;
        return nullptr;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != ElementPayloadRoot) {
        problem = std::string("its XML holds no '") + ElementPayloadRoot + "' node";
        return nullptr;
    }
    // The document dies on return and takes its nodes with it, so the caller gets a copy of the
    // root with its children.
    return std::make_shared<TiXmlElement>(*root);
}
