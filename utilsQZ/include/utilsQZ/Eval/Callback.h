#pragma once

#include "utilsQZ/Eval/Error.h"
#include "utilsQZ/Export.h"

#include <complex>
#include <string>

namespace Eval {

// Opaque per-evaluation data: the evaluator hands the caller's pointer on to the
// formula's callback without looking into it.
class CallbackData;

// Resolves the names of a formula: to an id while compiling, to a value while evaluating.
class UTILSQZ_API Callback {
public:
    virtual ~Callback();
    // The id (0 or more) of the entry for the name with exactly argc arguments, or -1.
    virtual int GetFunctionID(const std::string& name, int argc) = 0;
    // Computes entry id for args[0] .. args[argc - 1] into result, which arrives as 0.
    // False on failure, with the reason in the callback's error where there is one.
    virtual bool GetFunctionResult(
        int id, int argc, std::complex<double>* args, std::complex<double>& result, const CallbackData* data)
        = 0;
    // Whether c may stand in a name besides letters and digits; "_" and "$" by default.
    virtual bool IsNameChar(char c);

    const Error& GetError() const { return m_error; }

protected:
    Error m_error;
};

} // namespace Eval
