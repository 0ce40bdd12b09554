#include "UI/ElementPayload.h"

#include <cstring>
#include <tinyxml.h>
#include <type_traits>
#include <wxQZ/XmlReader.h>

namespace {

constexpr char Magic[4] = { 'R', 'S', 'E', 'L' };

template<class T>
void Put(std::string& out, T value)
{
    using U = std::make_unsigned_t<T>;
    const auto bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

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
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<U>(static_cast<U>(m_data[i]) << (8 * i));
        value = static_cast<T>(bits);
        Skip(sizeof(T));
        return true;
    }

    bool GetBytes(std::size_t count, std::string& out)
    {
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

bool DecodeElementPayload(const void* data, std::size_t size, ElementPayload& payload)
{
    if (!data || size < sizeof(Magic) || std::memcmp(data, Magic, sizeof(Magic)) != 0)
        return false;
    Reader in(static_cast<const unsigned char*>(data) + sizeof(Magic), size - sizeof(Magic));
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!in.Get(version) || version != ElementPayload::FormatVersion || !in.Get(payload.process)
        || !in.Get(payload.runToken) || !in.Get(payload.recordSerial) || !in.Get(payload.fileSerial)
        || !in.Get(count))
        return false;
    // A count larger than the bytes left is refused before anything is reserved for it.
    if (count > in.Left() / sizeof(std::uint32_t))
        return false;
    payload.ids.assign(count, 0);
    for (std::uint32_t& id : payload.ids)
        if (!in.Get(id))
            return false;
    std::uint32_t xmlSize = 0;
    if (!in.Get(payload.sourceKind) || !in.Get(payload.targetKind) || !in.Get(payload.result)
        || !in.Get(xmlSize) || !in.GetBytes(xmlSize, payload.xml))
        return false;
    return in.Left() == 0;
}

std::shared_ptr<const TiXmlElement> ReadPayloadElements(const std::string& xml)
{
    TiXmlDocument document;
    if (!wxQZ::ReadXmlText(xml, document))
        return nullptr;
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != ElementPayloadRoot)
        return nullptr;
    return std::make_shared<TiXmlElement>(*root);
}
