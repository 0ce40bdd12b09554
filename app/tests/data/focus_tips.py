# The beam under the pointer near a focus, for ABCDPlotCurveTest. Textbook Gaussian beam
# (Siegman, "Lasers", ch. 17, 19 and 20): q = z + i*zR grows by the path travelled,
# 1/q = 1/R - i*lambda/(pi*w^2), the focus lies -Re(q) ahead, a thin lens of focal length
# f gives 1/q' = 1/q - 1/f.
import math

# lens_focus.abcd: a waist w0 = 0.5 mm at 1064 nm, 500 mm of space, a thin fused-silica
# lens, 1000 mm of space. Lens maker's equation 1/f = (n - 1)(1/R1 - 1/R2), n from the
# Sellmeier fit of I. H. Malitson, J. Opt. Soc. Am. 55, 1205 (1965).


def n(um):
    l2 = um * um
    return (1 + 0.6961663 * l2 / (l2 - 0.0684043**2) + 0.4079426 * l2 / (l2 - 0.1162414**2)
            + 0.8974794 * l2 / (l2 - 9.896161**2)) ** 0.5


lam, w0, r = 1064e-9, 0.5e-3, 224.81549493e-3
f = 1 / ((n(1.064) - 1) * 2 / r)
q = 1 / (1 / complex(0.5, math.pi * w0**2 / lam) - 1 / f)
focus = 0.5 - q.real
print("f = %.9f mm, focus at z = %.15g mm" % (f * 1e3, focus * 1e3))
print("distance from the focus (mm), radius (um), distance to the focus (mm), curvature (m):")
for dz in (-200, -10, -1.49, -0.5, 0, 1, 2, 150):
    # At the focus itself q is imaginary: the wavefront is plane.
    qz = complex(0, q.imag) if dz == 0 else q + (focus + dz * 1e-3 - 0.5)
    inv = 1 / qz
    w = math.sqrt(-lam / (math.pi * inv.imag))
    print("{ %g, %.12g, %.12g, %.12g }," % (dz, w * 1e6, -qz.real * 1e3, 1 / inv.real if inv.real else math.inf))

# beamplot.abcd: a flat mirror and one of R = 1 m, L = 250 mm apart, at 1064 nm. The
# waist lies on the flat mirror, zR^2 = L*(R - L).
zr = math.sqrt(0.25 * (1 - 0.25))
print("cavity waist %.9g um" % (math.sqrt(zr * lam / math.pi) * 1e6))


def line(w, zf, r, div, power=1.0):
    i = 2 * power / (math.pi * (w * 100) ** 2)
    rtext = "INF" if math.isinf(r) else "%.3g" % r
    return "w:%.6g µm, zf:%.6g mm, div.:%.3f mrad, R:%s m, I:%.3e W/cm²" % (w * 1e6, zf, div * 1e3, rtext, i)


# The tip lines at the lens's focus and at the cavity's waist; divergence atan(lambda/(pi*w0)).
w_focus = math.sqrt(q.imag * lam / math.pi)
print(line(w_focus, 0, math.inf, math.atan(lam / (math.pi * w_focus))))
w_cavity = math.sqrt(zr * lam / math.pi)
print(line(w_cavity, 0, math.inf, math.atan(lam / (math.pi * w_cavity))))
