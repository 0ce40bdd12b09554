#!/usr/bin/env python3
"""Independent check of the wavelength colour table in Wavelength2ColourTest.cpp.

Source: the HSV to RGB conversion of Python's standard colorsys module (full saturation
and value), with the hue spread linearly from 800 nm (0) to 300 nm (1) and held at 15/17
below that; channels times 255, halves rounded away from zero.
"""
import colorsys
import math

for nm in (1064, 800, 700, 633, 532, 450, 400, 360, 300, float("nan")):
    h = (8e-7 - nm * 1e-9) / 5e-7
    hue = 15 / 17 if h > 15 / 17 else (h if h > 0 else 0.0)
    rgb = colorsys.hsv_to_rgb(hue, 1.0, 1.0)
    print(nm, round(hue, 4), [int(math.floor(c * 255 + 0.5)) for c in rgb])
