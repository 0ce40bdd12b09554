// Range texts and data-generation texts come from users: any text must give values or a
// message, never a crash or an unbounded allocation.
#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/DataEq.h"
#include "utilsQZ/Data/LoopParam.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Eval::DefaultCallback builtins;
    static Eval::Calculator calculator(&builtins);
    const std::string text(reinterpret_cast<const char*>(data), size);

    LoopParamDList list;
    list.Set(text.c_str(), nullptr);
    if (list.m_values.size() > static_cast<std::size_t>(LoopParamDList::MaxValues))
        std::abort();

    Data::DataEqCallback equations;
    Data::Set set;
    if (equations.LoadFromEq(set, text.c_str(), &calculator).IsEmpty())
        for (std::size_t c = 1; c < set.size(); ++c)
            if (set[c]->m_values.size() != set[0]->m_values.size())
                std::abort();
    return 0;
}
