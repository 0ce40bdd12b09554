// Formula texts come from users and from set-up files: compiling and evaluating any
// text must end with a value or a message, and a text read as a plain number must give
// the bits its formula gives.
#include "utilsQZ/Eval/Formula.h"

#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Source.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Variables x and y and a function "f" of any number of arguments, like the resolvers
// of element parameters.
class Variables : public Eval::Callback {
public:
    int GetFunctionID(const std::string& name, int argc) override
    {
        if (argc == 0 && (name == "x" || name == "y"))
            return name == "x" ? 0 : 1;
        return name == "f" ? 2 : -1;
    }
    bool GetFunctionResult(int id, int argc, std::complex<double>* args, std::complex<double>& result,
        const Eval::CallbackData*) override
    {
        if (id == 2) {
            for (int i = 0; i < argc; ++i)
                result += args[i];
            return argc != 3;
        }
        result = id == 0 ? std::complex<double>(1.5, 0) : std::complex<double>(-2, 0.5);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Eval::DefaultCallback builtins;
    static Eval::Calculator calculator(&builtins);
    static Variables variables;
    std::string text(reinterpret_cast<const char*>(data), size);

    Eval::Formula formula(&calculator, text, &variables);
    const bool evaluated = formula.Prepare() && formula.Evaluate(nullptr);

    double number = 0.0;
    if (Eval::ReadRealNumber(text, number)) {
        const double value = formula.GetResult().real();
        if (!evaluated || formula.GetResult().imag() != 0.0
            || std::memcmp(&number, &value, sizeof value) != 0)
            __builtin_trap();
    }

    Eval::StringSource source(text.c_str());
    Eval::Formula parsed(&calculator, std::string(), &variables);
    if (parsed.Parse(&source))
        parsed.Evaluate(nullptr);
    return 0;
}
