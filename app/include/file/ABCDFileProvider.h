#pragma once

#include "file/ABCDFileManager.h"

#include <ResonaraElements/IABCDFileProvider.h>

// Gives the element that embeds another set-up its document through the open-file
// manager, which counts one reference per embedding element.
class ABCDFileManager::ABCDFileProvider : public IABCDFileProvider {
public:
    ABCD::Element* OpenFile(const std::string& name) override;
    void ReleaseFile(const std::string& name) override;
    // The open in course, which loads the documents it embeds as it goes.
    bool OpenCancelled() const override;
};
