#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDMatrix.h"

#include <complex>
#include <vector>

namespace ABCD {

// The self-consistent beam of one plane of a resonator round trip: the q that the
// round-trip matrix maps onto itself, and the plane's stability |A + D| / 2.
struct RESONARAELEMENTS_API PlaneEigenmode {
    // Of the two roots the one whose beam is confined (negative imaginary part); when
    // neither is, the principal root x − √(x² + B/C) as it comes out.
    std::complex<double> q;
    double stability = 0.0;
    // Whether q describes a beam of finite radius: finite, with a negative imaginary part.
    // For a real round trip of determinant 1 that means C ≠ 0 and a stability below 1.
    bool confined = false;

    static PlaneEigenmode FromRoundTrip(const Matrix& roundTrip);
};

// The eigenmode of both planes of a round trip.
struct RESONARAELEMENTS_API CavityMode {
    PlaneEigenmode sagittal;
    PlaneEigenmode tangential;

    static CavityMode FromRoundTrip(const Matrix& sagittal, const Matrix& tangential);
    // A beam exists only when both planes confine it.
    bool IsConfined() const { return sagittal.confined && tangential.confined; }
    // Same stabilities and same confinement: what a user would notice as the same mode.
    bool SameAs(const CavityMode& other) const;
};

// One eigenmode of the resonator it sits in. Its cavity hands it the round-trip matrices
// and starts a sub-beam with its wavelength, power and eigenmode at every run; as an
// element of the chain it does nothing.
class RESONARAELEMENTS_API CavityBeam : public Element {
public:
    explicit CavityBeam(const ElementConstructor& constructor);
    ~CavityBeam() override;

    // "wavelength" (nm, default 800) and "power" (W, default 1), after the base.
    bool UpdateParameter() override;
    // Nothing: no condition, no hooks; observers never see a cavity beam as a component.
    bool Apply(Beam& beam) override;

    // Eigenmode and stabilities of both planes from the round-trip matrices.
    void SetCavityMatrix(const Matrix& sagittal, const Matrix& tangential);
    const CavityMode& GetMode() const { return m_mode; }

    // Read and written by the cavity.
    double wavelength = 0.0; // metres
    double power = 0.0; // watts
    std::complex<double> q_s;
    std::complex<double> q_t;
    double stability_s = 0.0;
    double stability_t = 0.0;
    // The sub-beam its cavity started for it in the last run; -1 when it started none.
    int beam_index = 0;

private:
    CavityMode m_mode;
};

// Where light leaves a resonator: on its cavity's forward pass it copies every selected
// sub-beam as it is there; after the round trip the cavity starts the copies again as new
// sub-beams, which go on through the elements after the cavity.
class RESONARAELEMENTS_API CavityOutputCoupler : public Element {
public:
    explicit CavityOutputCoupler(const ElementConstructor& constructor);
    ~CavityOutputCoupler() override;

    // Replaces the captures by copies of the selected sub-beams; the beam is not changed.
    bool Apply(Beam& beam) override;
    // Only the hooks: the captures of the forward pass stay.
    bool ApplyR(Beam& beam) override;

    // The copies of the last forward pass, in sub-beam order.
    const std::vector<Beam::Params>& GetCaptures() const { return m_captures; }

private:
    std::vector<Beam::Params> m_captures;
};

} // namespace ABCD
