#pragma once

#include "ResonaraMath/Export.h"
#include "ResonaraModel/ABCDBeam.h"

#include <string>

namespace ABCD {

class Element;

// Evaluates formulas over the ray-transfer matrices that one element gives a test
// sub-beam of a chosen wavelength, independent of the rest of its document. Formulas see
// the built-in names and "lambda" (metres), "As", "Bs", "Cs", "Ds" (sagittal matrix) and
// "At", "Bt", "Ct", "Dt" (tangential matrix); before the first computation the matrices
// are the identity and "lambda" is 0. Once computed, they also see the variables that the
// element's members see: a group's own and those of the groups around it (for any other
// element, those of the groups around it).
class RESONARAMATH_API ElementInfoEvaluator {
public:
    class Impl;

    // The element is not owned and is never changed.
    explicit ElementInfoEvaluator(Element& element);
    virtual ~ElementInfoEvaluator();
    ElementInfoEvaluator(const ElementInfoEvaluator&) = delete;
    ElementInfoEvaluator& operator=(const ElementInfoEvaluator&) = delete;

    // Fills the values for a test sub-beam of `wavelength` (metres). False when the
    // element's run would go beyond a bound on the work of one run (Beam::Spend), which
    // getBound() names: the matrices are then the identity.
    bool computeVariables(double wavelength);
    // The bound on the work of a run that the last computation went beyond; None when it
    // ran whole.
    Beam::Bound getBound() const;
    // The real part of the formula's value. A formula that does not compile, does not
    // evaluate or gives no number has no value: a quiet NaN, and `error`, when given, says
    // why (it is emptied for a value).
    double evaluateFormula(std::string const& formula, std::string* error = nullptr) const;

private:
    Impl* m_impl;
};

} // namespace ABCD
