#include "ResonaraMath/ElementInfoEvaluator.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElement.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Function.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ABCD {

namespace {

const char* const Names[] = { "lambda", "As", "Bs", "Cs", "Ds", "At", "Bt", "Ct", "Dt" };
constexpr int Count = sizeof(Names) / sizeof(Names[0]);

// Stands between a copy of an element and the copy's real surroundings: variable
// look-ups go on to the parent of the original, change reports end here.
class Sandbox : public Element {
public:
    explicit Sandbox(Element* parent)
        : Element(nullptr)
    {
        SetParent(parent);
    }
    bool Apply(Beam&) override { return true; }
    void Modify(int) override { }
};

// The names of the variables around the element: for a group, its own variables and
// those of the groups around it, as the group's members see them; for any other element,
// those of the groups around it. The nine names of the matrices and the wavelength stay
// theirs, whatever a group declares.
class Variables : public Eval::Callback {
public:
    explicit Variables(Element* element)
        : m_element(element)
    {
    }

    int GetFunctionID(const std::string& name, int) override
    {
        for (const char* own : Names)
            if (name == own)
                return -1;
        const std::complex<double>* value = m_element ? m_element->ResolveComplexVar(name) : nullptr;
        if (!value)
            return -1;
        m_values.push_back(value);
        return static_cast<int>(m_values.size() - 1);
    }

    bool GetFunctionResult(
        int id, int, std::complex<double>*, std::complex<double>& result, const Eval::CallbackData*) override
    {
        if (id < 0 || static_cast<std::size_t>(id) >= m_values.size())
            return false;
        result = *m_values[static_cast<std::size_t>(id)];
        return true;
    }

private:
    Element* m_element;
    std::vector<const std::complex<double>*> m_values;
};

} // namespace

class ElementInfoEvaluator::Impl {
public:
    explicit Impl(Element& element)
        : m_element(element)
        , m_calculator(&m_callback)
    {
    }

    void registerVariables()
    {
        for (int i = 0; i < Count; ++i)
            m_callback.Append(new Eval::Function0_ref(Names[i], &m_values[i]));
    }

    void assignVariables(Beam::Params const& params)
    {
        m_values[0] = std::complex<double>(params.wavelength, 0.0);
        const Matrix* planes[] = { &params.abcd_s, &params.abcd_t };
        for (int plane = 0; plane < 2; ++plane) {
            std::complex<double>* v = &m_values[1 + 4 * plane];
            v[0] = planes[plane]->A;
            v[1] = planes[plane]->B;
            v[2] = planes[plane]->C;
            v[3] = planes[plane]->D;
        }
    }

    Element& m_element;
    // The copy the test sub-beam went through, in its stand-in surroundings: formulas read
    // the variables there, so that reading one the original has not read yet changes
    // nothing of it. The copy goes before its surroundings.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Element> m_copy;
    Eval::DefaultCallback m_callback;
    Eval::Calculator m_calculator;
    std::complex<double> m_values[Count] = { 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0 };
    Beam::Bound m_bound = Beam::Bound::None;
};

ElementInfoEvaluator::ElementInfoEvaluator(Element& element)
    : m_impl(new Impl(element))
{
    m_impl->registerVariables();
}

ElementInfoEvaluator::~ElementInfoEvaluator()
{
    delete m_impl;
}

bool ElementInfoEvaluator::computeVariables(double wavelength)
{
    Beam beam;
    beam.Create(Beam::Params(wavelength, 1.0, 1.0, 1.0));
    // Elements keep state from their runs (an output coupler its captures, a cavity its
    // beams, a file element its embedded document) and report changes to their document.
    // The test beam therefore goes through a copy that only reads the original's
    // surroundings; an element without a type cannot be copied and leaves the identity.
    Element& original = m_impl->m_element;
    m_impl->m_copy.reset();
    m_impl->m_sandbox.reset();
    if (original.GetConstructor()) {
        m_impl->m_sandbox = std::make_unique<Sandbox>(original.GetParent());
        m_impl->m_copy.reset(original.Clone());
        m_impl->m_copy->SetParent(m_impl->m_sandbox.get());
        m_impl->m_copy->UpdateParameter();
        m_impl->m_copy->Apply(beam);
    }
    // Matrices of a part of the element would describe another element.
    m_impl->m_bound = beam.GetBound();
    m_impl->assignVariables(beam.IsStopped() ? Beam::Params(wavelength, 1.0, 1.0, 1.0) : beam.Get(0));
    return !beam.IsStopped();
}

Beam::Bound ElementInfoEvaluator::getBound() const
{
    return m_impl->m_bound;
}

double ElementInfoEvaluator::evaluateFormula(std::string const& formula, std::string* error) const
{
    Variables variables(m_impl->m_copy.get());
    Eval::Formula f(&m_impl->m_calculator, formula, &variables);
    std::string why;
    if (!f.Prepare() || !f.Evaluate(nullptr))
        why = f.GetError().GetText();
    else if (std::isnan(f.GetResult().real()))
        why = "the value is not a number";
    if (error)
        *error = why;
    return why.empty() ? f.GetResult().real() : std::numeric_limits<double>::quiet_NaN();
}

} // namespace ABCD
