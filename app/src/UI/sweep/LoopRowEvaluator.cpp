/*
 * Turns one sub-beam into the plot values of one function row, either through the row's C++
 * function on a beam record or through its formula text. The constructor binds the formula's
 * variable names to members and prepares it once; each Evaluate then overwrites those members and
 * runs the prepared formula again. Values are appended to the caller's vector, sagittal before
 * tangential.
 */
#include "UI/sweep/LoopRowEvaluator.h"

#include "UI/sweep/LoopFunctions.h"

#include <cmath>
#include <utility>
#include <utilsQZ/Eval/Function.h>

LoopRowEvaluator::LoopRowEvaluator(const LoopFunction& row)
    : m_perPlane(row.plotSagAndTan)
    , m_fromRecord(row.fromRecord)
    , m_calculator(&m_callback)
    , m_formula(&m_calculator, row.formula.utf8_string())
{
    // The names without a plane suffix exist only in formulas evaluated once per plane; otherwise
    // they would have no single value.
    const auto perPlane = [this](const char* name, std::complex<double>* value) {
        if (m_perPlane)
            Bind(name, value);
    };
    perPlane("A", &m_A);
    Bind("As", &m_As);
    Bind("At", &m_At);
    perPlane("B", &m_B);
    Bind("Bs", &m_Bs);
    Bind("Bt", &m_Bt);
    perPlane("C", &m_C);
    Bind("Cs", &m_Cs);
    Bind("Ct", &m_Ct);
    perPlane("D", &m_D);
    Bind("Ds", &m_Ds);
    Bind("Dt", &m_Dt);
    perPlane("q", &m_q);
    Bind("qs", &m_qs);
    Bind("qt", &m_qt);
    Bind("lambda", &m_lambda);
    Bind("power", &m_power);
    Bind("z", &m_z);
    // Comes after the bindings, so that the names are known when the formula is prepared. A row
    // with its own function skips this and counts as compiled.
    m_compiled = m_fromRecord || m_formula.Prepare();
}

void LoopRowEvaluator::Bind(const char* name, std::complex<double>* value)
{
    m_callback.Append(new Eval::Function0_ref(name, value));
}

bool LoopRowEvaluator::Evaluate(
    const ABCD::Beam::Params& beam, double z, std::vector<double>& values, double direction)
{
    if (!m_compiled)
        return false;
    if (m_fromRecord) {
        for (const auto& [q, M2] : { std::pair(beam.q_s, beam.M2_s), std::pair(beam.q_t, beam.M2_t) }) {
            ABCD::BeamInfo record;
            m_records.assignZ(record, z);
            m_records.tryComputeProperties(record, q, beam.wavelength * M2, beam.index);
            // The plot tells the focus as an offset along z: behind a mirror that turned
            // the beam, what lies ahead lies towards smaller z.
            record.focusDistance *= direction;
            values.push_back(m_fromRecord(record));
        }
        return true;
    }
    m_As = beam.abcd_s.A;
    m_Bs = beam.abcd_s.B;
    m_Cs = beam.abcd_s.C;
    m_Ds = beam.abcd_s.D;
    m_At = beam.abcd_t.A;
    m_Bt = beam.abcd_t.B;
    m_Ct = beam.abcd_t.C;
    m_Dt = beam.abcd_t.D;
    m_qs = beam.q_s;
    m_qt = beam.q_t;
    m_power = beam.power;
    m_z = z;
    if (!m_perPlane) {
        // One value for both planes takes the geometric mean of the two M2: with 1 and 4 the
        // wavelength is doubled.
        m_lambda = beam.wavelength * std::sqrt(beam.M2_s * beam.M2_t);
        if (!m_formula.Evaluate(nullptr))
            return false;
        values.push_back(m_formula.GetResult().real());
        return true;
    }
    const struct {
        const ABCD::Matrix& abcd;
        std::complex<double> q;
        double M2;
    } planes[] = { { beam.abcd_s, beam.q_s, beam.M2_s }, { beam.abcd_t, beam.q_t, beam.M2_t } };
    for (const auto& plane : planes) {
        m_A = plane.abcd.A;
        m_B = plane.abcd.B;
        m_C = plane.abcd.C;
        m_D = plane.abcd.D;
        m_q = plane.q;
        m_lambda = beam.wavelength * plane.M2;
        // A failure in the tangential pass leaves the sagittal value in the vector; Sweep still
        // plots it and words its error by whether the vector is empty.
        if (!m_formula.Evaluate(nullptr))
            return false;
        values.push_back(m_formula.GetResult().real());
    }
    return true;
}
