# Values of the beam plot's tip lines in ABCDPlotCurveTest, worked from the textbook
# Gaussian beam (Siegman, "Lasers", ch. 17): q(z) = z + i*zR grows by the path travelled,
# 1/q = 1/R - i*lambda/(pi*w^2), zR = pi*w0^2/lambda, peak intensity 2*P/(pi*w_s*w_t),
# divergence atan(lambda/(pi*w0)). The distance to the focus changes sign on records that run
# against z.
import math

w0, lam = 0.5e-3, 1064e-9
zr = math.pi * w0**2 / lam
div = math.atan(lam / (math.pi * w0)) * 1e3


def beam(z):
    """Radius (m) and curvature (m) z metres past the waist, from q."""
    inv = 1 / complex(z, zr)
    w = math.sqrt(-lam / (math.pi * inv.imag))
    return w, (math.inf if inv.real == 0 else 1 / inv.real)


def line(z, zf):
    w, r = beam(z)
    i = 2 / (math.pi * (w * 100) ** 2)
    rtext = "INF" if math.isinf(r) else "%.3g" % r
    return "w:%.6g µm, zf:%.6g mm, div.:%.3f mrad, R:%s m, I:%.3e W/cm²" % (w * 1e6, zf, div, rtext, i)


print(line(0.1, -100))  # on a record
print(line(0.15, -150))  # halfway between the records at 100 and 200 mm
print(line(0.35, 350))  # on the way back, 350 mm past the waist
print(line(0.0, 0))  # at the waist
