#include "edit/ElementDataInfo.h"

#include "file/ABCDFileManager.h"

const char* const ElementConstructorTag = "elemConstructor";

void ElementDataInfo::SetFile(const ABCDFile* file)
{
    const auto* managed = dynamic_cast<const FM_ABCDFile*>(file);
    fileSerial = managed ? managed->GetSerial() : 0;
}

ABCDFile* ElementDataInfo::GetFile() const
{
    return fileSerial == 0 ? nullptr : ABCDFileManager::Get().FindFile(fileSerial);
}
