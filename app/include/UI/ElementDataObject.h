#pragma once

#include "edit/ElementDataInfo.h"

#include <cstdint>
#include <string>
#include <wx/dataobj.h>

struct ElementPayload;

// The program's own clipboard and drag format, "application/wxABCD.Element".
const wxDataFormat& ElementDataFormat();

// Elements on their way through the clipboard or a drag. The writer fills the object's
// own record (the elements through ElementDataInfo::SetElements, so they are found by id)
// and hands the object to the clipboard or to an ElementDropSource; a reader takes the
// data into an object of its own and works on GetInfo(): the writer's live record when
// both are of this run and the record still lives, else a record of copies made from the
// payload's XML, which names no document and so never moves or removes anything.
//
//   auto* data = new ElementDataObject;
//   data->GetInfo().SetFile(file);
//   data->GetInfo().SetElements(selection);
//   data->GetInfo().sourceKind = 2;
//   data->GetInfo().result = 1;
//   wxTheClipboard->SetData(data);
class ElementDataObject : public wxDataObjectSimple {
public:
    ElementDataObject();
    ~ElementDataObject() override;
    ElementDataObject(const ElementDataObject&) = delete;
    ElementDataObject& operator=(const ElementDataObject&) = delete;

    // The record in effect.
    ElementDataInfo& GetInfo() { return *m_pInfo; }
    // Points the object back at its own record once a read has been handled, and
    // forgets the read.
    void UseOwnInfo()
    {
        m_pInfo = &m_info;
        m_handed = false;
        m_refusal.clear();
    }

    // The payload describing the own record, its elements found by id and copied as they
    // are now.
    ElementPayload MakePayload() const;
    // Takes a payload in: false, and nothing changed, when its XML does not read.
    bool ReadPayload(const ElementPayload& payload);
    // Takes in the live record of the object this run has on the open clipboard, as a
    // payload of this run would bring it, without the payload's bytes: those copy every
    // element as XML for another program, and a paste of 10^5 elements would make and
    // read them back for nothing. False when the clipboard holds no such object.
    bool ReadOwnClipboard();
    // Why the last data handed in was refused; empty after one that was taken.
    const std::string& GetRefusal() const { return m_refusal; }
    // Whether data was handed in at all.
    bool WasHandedData() const { return m_handed; }

    // Called by the toolkit from its own code: a failure (memory exhausted by a large
    // copy) is caught here, the bytes are refused, and the reason is kept.
    size_t GetDataSize() const override;
    bool GetDataHere(void* buf) const override;
    bool SetData(size_t len, const void* buf) override;
    // Why the last writer of this run handed no data over (a copy too large for memory,
    // say); empty when it handed its data over.
    static std::string WhyNotHandedOver();

    // This process's and this run's marks in every payload.
    static std::uint64_t ProcessId();
    static std::uint64_t RunToken();

private:
    ElementDataInfo m_info;
    ElementDataInfo* m_pInfo;
    // The record of copies read from another run.
    ElementDataInfo m_received;
    // Under which the own record is found by readers of this run.
    const std::uint64_t m_serial;
    // Encodes the payload into m_bytes unless they hold it already; false, with them
    // empty and the reason kept, when that fails.
    bool MakeBytes() const;

    // The bytes last sized, so the toolkit's size query and copy see the same payload.
    mutable std::string m_bytes;
    std::string m_refusal;
    bool m_handed = false;
};
