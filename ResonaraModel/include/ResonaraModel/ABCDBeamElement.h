#pragma once

#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/Export.h"

namespace ABCD {

// The beam source ("Beam_Basic"): adds one sub-beam of the given wavelength and power,
// with a beam radius, wavefront radius of curvature and beam quality per plane at the
// source's position. A positive radius of curvature belongs to a beam that has passed
// its focus; "INF" gives a flat wavefront, the beam being at its waist.
class RESONARAMODEL_API BeamElement : public Element {
public:
    explicit BeamElement(const ElementConstructor& constructor);
    ~BeamElement() override;

    // Reads the parameters in document units (nm, W, mm); false, with an error of each
    // value concerned, when the wavelength or a beam radius is not a positive finite
    // length, a radius of curvature is 0 or a beam quality M² is below 1 or infinite.
    bool UpdateParameter() override;
    // Adds the sub-beam, then Plot and DoneWith; false (and nothing added) when the last
    // update refused a value. The source acts on the whole beam whatever its condition
    // says.
    bool Apply(Beam& beam) override;

private:
    double m_wavelength = 0.0; // metres
    double m_power = 0.0; // watts
    double m_waist_s = 0.0; // beam radius, metres
    double m_R_s = 0.0; // radius of curvature, metres
    double m_M2_s = 0.0;
    double m_waist_t = 0.0;
    double m_R_t = 0.0;
    double m_M2_t = 0.0;
    // Whether the values last read describe a beam.
    bool m_usable = false;
};

} // namespace ABCD
