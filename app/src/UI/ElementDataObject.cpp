#include "UI/ElementDataObject.h"

#include "UI/Abandon.h"
#include "UI/ElementPayload.h"

#include <cstring>
#include <map>
#include <random>
#include <tinyxml.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/intl.h>

namespace {

// The live records of this run by serial. Data objects are destroyed by the toolkit's
// clipboard as late as its own clean-up, after the program's singletons are gone, so
// the map is a plain static that outlives them.
std::map<std::uint64_t, ElementDataInfo*>& LiveRecords()
{
    static std::map<std::uint64_t, ElementDataInfo*> records;
    return records;
}

std::uint64_t NextRecordSerial()
{
    static std::uint64_t last = 0;
    return ++last;
}

// Why this run last failed to hand its elements over; empty once it handed them over.
// A reader of this run learns it there: the toolkit only tells it that no data came.
std::string& OfferFailure()
{
    static std::string why;
    return why;
}

} // namespace

const wxDataFormat& ElementDataFormat()
{
    static const wxDataFormat format("application/wxABCD.Element");
    return format;
}

std::uint64_t ElementDataObject::ProcessId()
{
    return static_cast<std::uint64_t>(getpid());
}

std::uint64_t ElementDataObject::RunToken()
{
    static const std::uint64_t token = [] {
        std::random_device random;
        std::uint64_t value = 0;
        while (value == 0)
            value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
        return value;
    }();
    return token;
}

ElementDataObject::ElementDataObject()
    : wxDataObjectSimple(ElementDataFormat())
    , m_pInfo(&m_info)
    , m_serial(NextRecordSerial())
{
    LiveRecords()[m_serial] = &m_info;
}

ElementDataObject::~ElementDataObject()
{
    LiveRecords().erase(m_serial);
}

ElementPayload ElementDataObject::MakePayload() const
{
    ElementPayload payload;
    payload.process = ProcessId();
    payload.runToken = RunToken();
    payload.recordSerial = m_serial;
    payload.fileSerial = m_info.fileSerial;
    payload.ids = m_info.ids;
    payload.sourceKind = m_info.sourceKind;
    payload.targetKind = m_info.targetKind;
    payload.result = m_info.result;
    ElementDataInfo reachable = m_info;
    reachable.ResolveElements();
    TiXmlElement root(ElementPayloadRoot);
    reachable.SaveElements(root);
    TiXmlPrinter printer;
    root.Accept(&printer);
    payload.xml = printer.Str();
    return payload;
}

bool ElementDataObject::ReadPayload(const ElementPayload& payload)
{
    if (payload.process == ProcessId() && payload.runToken == RunToken()) {
        const auto live = LiveRecords().find(payload.recordSerial);
        if (live != LiveRecords().end()) {
            m_pInfo = live->second;
            m_pInfo->ResolveElements();
            return true;
        }
    }
    std::shared_ptr<const TiXmlElement> copies = ReadPayloadElements(payload.xml, m_refusal);
    if (!copies)
        return false;
    m_received = ElementDataInfo();
    m_received.sourceKind = payload.sourceKind;
    m_received.targetKind = payload.targetKind;
    m_received.result = payload.result;
    m_received.copies = std::move(copies);
    m_pInfo = &m_received;
    return true;
}

bool ElementDataObject::ReadOwnClipboard()
{
#ifdef __WXGTK__
    // The toolkit keeps what this run put on the clipboard until another program takes
    // the clipboard over, and learns of that before it tells whether a format is there.
    const auto* own = dynamic_cast<ElementDataObject*>(
        wxTheClipboard->GTKGetDataObject(wxTheClipboard->GTKGetClipboardAtom()));
    if (!own || own == this)
        return false;
    m_handed = true;
    m_refusal.clear();
    m_pInfo = own->m_pInfo;
    m_pInfo->ResolveElements();
    return true;
#else
    return false;
#endif
}

// The toolkit asks for the bytes and hands them in from its own code, through which no
// exception may pass: the size of the elements copied decides what these take, and one
// that memory cannot hold fails here, with the reason kept for the reader.

bool ElementDataObject::MakeBytes() const
{
    try {
        if (m_bytes.empty())
            m_bytes = EncodeElementPayload(MakePayload());
        return true;
    } catch (...) {
        std::string().swap(m_bytes);
        OfferFailure() = WhyAbandoned().utf8_string();
        return false;
    }
}

size_t ElementDataObject::GetDataSize() const
{
    std::string().swap(m_bytes);
    return MakeBytes() ? m_bytes.size() : 0;
}

bool ElementDataObject::GetDataHere(void* buf) const
{
    if (!MakeBytes())
        return false;
    // The toolkit hands no buffer when memory could not hold the size it was told.
    if (!buf) {
        std::string().swap(m_bytes);
        OfferFailure() = _("there was not enough memory").utf8_string();
        return false;
    }
    std::memcpy(buf, m_bytes.data(), m_bytes.size());
    std::string().swap(m_bytes);
    OfferFailure().clear();
    return true;
}

bool ElementDataObject::SetData(size_t len, const void* buf)
{
    m_handed = true;
    m_refusal.clear();
    try {
        ElementPayload payload;
        if (DecodeElementPayload(buf, len, payload, m_refusal) && ReadPayload(payload))
            return true;
    } catch (...) {
        m_refusal = WhyAbandoned().utf8_string();
        m_received = ElementDataInfo();
        m_pInfo = &m_info;
    }
    return false;
}

std::string ElementDataObject::WhyNotHandedOver()
{
    return OfferFailure();
}
