#pragma once

#include "ResonaraMath/BeamInfo.h"
#include "ResonaraModel/ABCDBeam.h"
#include "UI/sweep/LoopFunctions.h"

#include <complex>
#include <string>
#include <utilsQZ/Eval/Calculator.h>
#include <utilsQZ/Eval/DefaultCallback.h>
#include <utilsQZ/Eval/Formula.h>
#include <vector>

// One quantity of a parameter sweep, compiled once and evaluated for one sub-beam at a
// time. The formula reads the sub-beam through named variables: "As".."Dt" and "qs", "qt"
// (both planes), "lambda", "power" and "z" (the beam's position, metres); a quantity
// taken per plane also gets "A".."D" and "q" of the plane of each pass, sagittal first.
//
// "lambda" is the wavelength the beam's q carries, the vacuum wavelength times the beam
// quality: M² of the pass's plane, or √(M²s·M²t) for a quantity taken once for both
// planes. So widths, divergences and intensities match those of the beam plot also for
// M² ≠ 1.
//
// A quantity read off the beam plot's record is computed per plane as the plot computes
// its record: with the index of the medium the sub-beam is in.
class LoopRowEvaluator {
public:
    explicit LoopRowEvaluator(const LoopFunction& row);
    LoopRowEvaluator(const LoopRowEvaluator&) = delete;
    LoopRowEvaluator& operator=(const LoopRowEvaluator&) = delete;

    // False when the formula did not compile; GetError says why.
    bool IsCompiled() const { return m_compiled; }
    // The message of the failed compilation or of the last failed evaluation.
    const std::string& GetError() const { return m_formula.GetError().GetText(); }
    const std::string& GetFormula() const { return m_formula.GetText(); }
    // 2 for a quantity taken per plane (sagittal, tangential), else 1.
    size_t GetPassCount() const { return m_perPlane ? 2 : 1; }

    // Appends the real part of each pass's value to `values`; false at the first pass that
    // fails, whose index is then values.size() afterwards. `direction` is −1 where a mirror
    // has turned the beam to run against z (see LoopBeam), else 1.
    bool Evaluate(
        const ABCD::Beam::Params& beam, double z, std::vector<double>& values, double direction = 1.0);

private:
    void Bind(const char* name, std::complex<double>* value);

    bool m_perPlane;
    LoopFunction::RecordValue m_fromRecord;
    ABCD::BeamInfoCalculator m_records;
    // The variables the formula reads, in the order they are made known to it.
    std::complex<double> m_A, m_As, m_At, m_B, m_Bs, m_Bt, m_C, m_Cs, m_Ct, m_D, m_Ds, m_Dt;
    std::complex<double> m_q, m_qs, m_qt, m_lambda, m_power, m_z;
    Eval::DefaultCallback m_callback;
    Eval::Calculator m_calculator;
    Eval::Formula m_formula;
    bool m_compiled;
};
