#include "ResonaraMath/ElementInfoEvaluator.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElement.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Function.h"

#include <complex>
#include <memory>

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
    if (original.GetConstructor()) {
        Sandbox sandbox(original.GetParent());
        std::unique_ptr<Element> copy(original.Clone());
        copy->SetParent(&sandbox);
        copy->UpdateParameter();
        copy->Apply(beam);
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

double ElementInfoEvaluator::evaluateFormula(std::string const& formula) const
{
    Eval::Formula f(&m_impl->m_calculator, formula);
    if (!f.Prepare() || !f.Evaluate(nullptr))
        return 0.0;
    return f.GetResult().real();
}

} // namespace ABCD
