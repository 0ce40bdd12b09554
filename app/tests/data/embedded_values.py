#!/usr/bin/env python3
"""Values of EvaluationBoundTest worked from the textbook formulas, independent of the program.

Gaussian beam (Siegman, "Lasers", ch. 17 and 20): a waist w0 at vacuum wavelength lambda has
the Rayleigh range zR = pi*w0^2/lambda and the beam parameter q = z - i*zR at the distance z
from it (1/q = 1/R - i*lambda/(pi*w^2)); a mirror of radius R at normal incidence acts as a
lens of f = R/2: 1/q' = 1/q - 1/f. The focus lies -Re(q') ahead, its radius is
sqrt(|Im q'|*lambda/pi).

Two-mirror resonator (Kogelnik & Li, Appl. Opt. 5, 1550 (1966)): a flat mirror and one of
radius R a distance L apart have g1 = 1, g2 = 1 - L/R, the round-trip stability
|A+D|/2 = |2*g1*g2 - 1| and the waist on the flat mirror w0^2 = (lambda/pi)*sqrt(L*(R - L)).
"""
import cmath
import math

lam = 1064e-9

# Short case: a waist of 0.5 mm, 2 x 500 mm of space, a mirror of R = 1000 mm.
w0 = 0.5e-3
zR = math.pi * w0 ** 2 / lam
q = complex(1.0, -zR)
w = w0 * math.sqrt(1 + (1.0 / zR) ** 2)
q2 = 1 / (1 / q - 1 / 0.5)
print("short: radius %.9g um, focus distance %.9g mm, focal waist %.9g um"
      % (w * 1e6, -q2.real * 1e3, math.sqrt(abs(q2.imag) * lam / math.pi) * 1e6))

# Cavity: a flat mirror, 150 mm, a mirror of R = 500 mm.
L, R = 0.15, 0.5
g2 = 1 - L / R
print("cavity: stability %.9g, waist on the flat mirror %.9g um"
      % (abs(2 * g2 - 1), math.sqrt(lam / math.pi * math.sqrt(L * (R - L))) * 1e6))
