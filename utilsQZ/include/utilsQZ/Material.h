#pragma once

#include "utilsQZ/Export.h"

#include <array>
#include <limits>
#include <string>

// One material's dispersion formula. Angular frequencies are in rad/fs; inside the
// formulas the vacuum wavelength is in µm. Formula types:
//   0 (Sellmeier)  n² = 1 + Σ Bk λ² / (λ² - Ck)
//   1              n² = B1 + B2 λ² / (λ² - C2²) - C3 λ²
//   2              n² = B1 + C1 / (λ² - C2) - C3 λ²
// Any other type gives 0 for every quantity. The valid range is only recorded, not
// enforced.
class UTILSQZ_API Material {
public:
    Material() = default;
    Material(int formula, const std::string& name, const std::array<double, 3>& B,
        const std::array<double, 3>& C, const std::string& reference = std::string(),
        const std::string& url = std::string(), double omegaMin = 0.0,
        double omegaMax = std::numeric_limits<double>::infinity());

    // Refractive index n.
    double GetIndex(double omega) const;
    // Group delay per length, (n + ω dn/dω) / c, in fs/µm; writes n to *index if given.
    double GetGD(double omega, double* index) const;
    // Group-delay dispersion per length, d(GD)/dω, in fs²/µm; writes n to *index if given.
    double GetGDD(double omega, double* index) const;

    const std::string& getName() const { return m_name; }
    const std::string& getReference() const { return m_reference; }
    const std::string& getUrl() const { return m_url; }
    double getOmegaMin() const { return m_omegaMin; }
    double getOmegaMax() const { return m_omegaMax; }

private:
    int m_formula = 0;
    std::string m_name;
    double m_B1 = 0.0, m_B2 = 0.0, m_B3 = 0.0;
    double m_C1 = 0.0, m_C2 = 0.0, m_C3 = 0.0;
    std::string m_reference;
    std::string m_url;
    double m_omegaMin = 0.0;
    double m_omegaMax = 0.0;
};
