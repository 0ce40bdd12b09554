#include "file/FM_ABCDFile.h"

#include "file/ABCDFileManager.h"

namespace {

std::uint64_t NextSerial()
{
    static std::uint64_t last = 0;
    return ++last;
}

} // namespace

FM_ABCDFile::FM_ABCDFile()
    : m_serial(NextSerial())
{
}

void FM_ABCDFile::Modify(int flags)
{
    ABCDFile::Modify(flags);
    // A locked document collects its changes; the last UnLock reports their union here.
    if (!IsLocked())
        ABCDFileManager::Get().SetModified(this, flags);
}
