#!/usr/bin/env python3
"""Writes gaussian_spectrum.txt: the spectral intensity over wavelength S(lambda) of a pulse
whose intensity over frequency is a Gaussian of FWHM 0.0441 PHz around 0.375 PHz (800 nm).

Intensities per unit wavelength and per unit frequency are related by
S_lambda(lambda) = S_nu(nu) * c / lambda^2 (energy in d lambda equals energy in d nu), so
S_lambda = exp(-4 ln 2 (nu - nu0)^2 / dnu^2) / lambda^2, up to a constant factor.
"""
import math

C = 299792458.0  # m/s
NU0, DNU = 0.375, 0.0441  # PHz

with open("gaussian_spectrum.txt", "w") as out:
    out.write("# wavelength(nm) intensity\n")
    for nm in range(550, 1201):
        nu = C / (nm * 1e-9) / 1e15
        s = math.exp(-4 * math.log(2) * (nu - NU0) ** 2 / DNU ** 2) / (nm / 800.0) ** 2
        out.write("%d %.12e\n" % (nm, s))
