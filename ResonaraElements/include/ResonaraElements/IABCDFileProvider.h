#pragma once

#include "ResonaraElements/Export.h"

#include <string>

namespace ABCD {
class Element;
}

// How elements that embed another set-up obtain it: the program implements it with its
// open-file manager, which opens a document once, shares it and counts references.
class RESONARAELEMENTS_API IABCDFileProvider {
public:
    virtual ~IABCDFileProvider();

    // The root element of the document `name`, opened when it is not open yet, with one
    // reference counted for the caller; null when the document cannot be provided.
    virtual ABCD::Element* OpenFile(const std::string& name) = 0;
    // Gives back one reference obtained with OpenFile for the same name.
    virtual void ReleaseFile(const std::string& name) = 0;
    // Whether the user has cancelled the open that OpenFile took part in: a document not
    // provided for that reason is no fault to report. False unless the provider knows.
    virtual bool OpenCancelled() const;
};
