// Formula texts come from users and from set-up files: compiling and evaluating any
// text must end with a value or a message, a text read as a plain number must give the
// bits its formula gives, and a run on real numbers must give the bits and the message
// of the same code run over complex numbers.
#include "utilsQZ/Eval/Formula.h"

#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Source.h"
#include "utilsQZ/Random.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Variables x, y, n and z and a function "f" of any number of arguments, like the
// resolvers of element parameters.
class Variables : public Eval::Callback {
public:
    int GetFunctionID(const std::string& name, int argc) override
    {
        if (argc == 0)
            for (int id = 0; id < 4; ++id)
                if (name == Names[id])
                    return id;
        return name == "f" ? 4 : -1;
    }
    bool GetFunctionResult(int id, int argc, std::complex<double>* args, std::complex<double>& result,
        const Eval::CallbackData*) override
    {
        if (id == 4) {
            for (int i = 0; i < argc; ++i)
                result += args[i];
            return argc != 3;
        }
        result = Values[id];
        return true;
    }

private:
    static constexpr const char* Names[] = { "x", "y", "n", "z" };
    static constexpr std::complex<double> Values[] = { { 1.5, 0 }, { -2, 0.5 }, { -3, -0.0 }, { 0, 0 } };
};

// The value and the message of a run that starts with the random generator in the state
// given.
template<class Run>
Eval::Outcome Drawing(const Random& generator, Run run)
{
    Random::random = generator;
    return run();
}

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

    // The processor clock differs from run to run; everything else must agree to the bit.
    if (formula.HasCode() && text.find("clock") == std::string::npos) {
        const Eval::Calculator& machine = calculator;
        const Random generator = Random::random;
        const Eval::Outcome real = Drawing(generator, [&] { return machine.Evaluate(formula, nullptr); });
        const Eval::Outcome complex
            = Drawing(generator, [&] { return machine.EvaluateComplex(formula, nullptr); });
        if (std::memcmp(&real.value, &complex.value, sizeof real.value) != 0
            || real.error.GetText() != complex.error.GetText())
            __builtin_trap();
    }

    Eval::StringSource source(text.c_str());
    Eval::Formula parsed(&calculator, std::string(), &variables);
    if (parsed.Parse(&source))
        parsed.Evaluate(nullptr);
    return 0;
}
