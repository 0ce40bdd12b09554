#pragma once

#include "ResonaraModel/Export.h"
#include "utilsQZ/Eval/Callback.h"

#include <complex>
#include <list>
#include <string>
#include <vector>

namespace ABCD {

class Element;

// Resolves the names of an element's parameter formulas: "$p" is the element's own
// parameter p, read as a number when the formula is prepared; any other name is a
// numeric variable of the enclosing groups, read each time the formula is evaluated.
// Names it does not know go on to the calculator's built-ins.
class RESONARAMODEL_API VariableResolverCallback : public Eval::Callback {
public:
    explicit VariableResolverCallback(Element* element);
    ~VariableResolverCallback() override;
    VariableResolverCallback(const VariableResolverCallback&) = delete;
    VariableResolverCallback& operator=(const VariableResolverCallback&) = delete;

    // The argument count is ignored: a resolved name is a value however it is written.
    int GetFunctionID(const std::string& name, int argc) override;
    bool GetFunctionResult(int id, int argc, std::complex<double>* args, std::complex<double>& result,
        const Eval::CallbackData* data) override;

private:
    int Add(const std::complex<double>* value);

    Element* m_element;
    std::vector<const std::complex<double>*> m_values;
    // Values of "$" references; a list keeps earlier addresses valid.
    std::list<std::complex<double>> m_own;
};

} // namespace ABCD
