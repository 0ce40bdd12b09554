# Values of the beam plot's tip lines in ABCDPlotCurveTest, worked from the textbook
# Gaussian beam (Siegman, "Lasers", ch. 17): zR = pi*w0^2/lambda, w(z) = w0*sqrt(1 + (z/zR)^2),
# R(z) = z + zR^2/z, peak intensity 2*P/(pi*w^2), divergence lambda/(pi*w0); between two
# records every value is interpolated on the straight line, and the distance to the focus
# changes sign on records that run against z.
import math

w0, lam = 0.5e-3, 1064e-9
zr = math.pi * w0**2 / lam
W = lambda z: w0 * math.sqrt(1 + (z / zr) ** 2)
I = lambda w: 2 / (math.pi * (w * 100) ** 2)
R = lambda z: z + zr**2 / z
div = lam / (math.pi * w0) * 1e3


def line(w, zf, r, i):
    return "w:%.6g µm, zf:%.6g mm, div.:%.3f mrad, R:%.3g m, I:%.3e W/cm²" % (w, zf, div, r, i)


print(line(W(0.1) * 1e6, -100, R(0.1), I(W(0.1))))
print(line((W(0.1) + W(0.2)) / 2 * 1e6, -150, (R(0.1) + R(0.2)) / 2, (I(W(0.1)) + I(W(0.2))) / 2))
print(line((W(0.4) + W(0.3)) / 2 * 1e6, 350, (R(0.4) + R(0.3)) / 2, (I(W(0.4)) + I(W(0.3))) / 2))
