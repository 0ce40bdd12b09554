#pragma once

#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Export.h"

#include <vector>

namespace Eval {

class Function;

// The built-in constants and functions, as a table of named entries whose index is the
// id. Clients append entries of their own after construction; the lowest index wins, so
// an appended entry never hides a built-in one of the same name and argument count.
class UTILSQZ_API DefaultCallback : public Callback {
public:
    DefaultCallback();
    ~DefaultCallback() override;
    DefaultCallback(const DefaultCallback&) = delete;
    DefaultCallback& operator=(const DefaultCallback&) = delete;

    int GetFunctionID(const std::string& name, int argc) override;
    bool GetFunctionResult(int id, int argc, std::complex<double>* args, std::complex<double>& result,
        const CallbackData* data) override;

    // Adds an entry at the end of the table, which takes over the caller's reference.
    void Append(Function* function);

    // The table; an entry pushed here directly is owned in the same way.
    std::vector<Function*> m_functions;
};

} // namespace Eval
