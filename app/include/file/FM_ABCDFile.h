#pragma once

#include <ResonaraModel/ABCDFile.h>
#include <cstdint>

// The document class of the open-file manager: every change it reports outside a lock
// reaches the manager, which announces it on the event bus. Each document object gets a
// serial number unique for the run, so a caller that must find a document again after
// user actions keeps the serial: a closed document's address can be reused by the next.
class FM_ABCDFile : public ABCDFile {
public:
    FM_ABCDFile();

    void Modify(int flags) override;

    std::uint64_t GetSerial() const { return m_serial; }

private:
    const std::uint64_t m_serial;
};
