#pragma once

#include "wxQZ/Plugins/PlugIn.h"

#include <string>
#include <vector>

// What the test plug-in libraries make: a plug-in that notes each call into a journal
// the test hands it, as "<kind>:<call>".
class TestPlugIn : public wxQZ::PlugIn {
public:
    virtual void SetJournal(std::vector<std::string>* journal) = 0;
    // Runs code of the library.
    virtual std::string Kind() const = 0;
};
