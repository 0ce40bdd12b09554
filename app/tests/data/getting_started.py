#!/usr/bin/env python3
"""The numbers that the worked examples of the help book quote, from textbook formulas.

Sources:
- Refractive index of fused silica: I. H. Malitson, J. Opt. Soc. Am. 55, 1205 (1965),
  three-term Sellmeier formula with the resonance wavelengths in micrometres.
- Thin lens: the lensmaker's formula 1/f = (n - 1)(1/R1 - 1/R2).
- Gaussian beams and resonators: A. E. Siegman, "Lasers" (1986), ch. 17 (q parameter,
  1/q = 1/R - i*lambda/(pi*w^2), propagation q -> q + d, thin lens 1/q' = 1/q - 1/f),
  ch. 20-21 (ABCD matrices; a mirror of radius R under the angle a focuses like a lens
  of f = R/(2 cos a) in the sagittal and f = R cos a / 2 in the tangential plane;
  round-trip eigenmode 1/q = (D - A)/(2B) - i*sqrt(1 - m^2)/|B| with m = (A + D)/2);
  H. Kogelnik and T. Li, Appl. Opt. 5, 1550 (1966): flat-concave resonator waist
  w0^2 = (lambda/pi)*sqrt(L*(R - L)), stability g1*g2 with g = 1 - L/R.

Lengths are in millimetres throughout. Run it with python3; it prints every quoted value.
"""

import cmath
import math

LAMBDA = 1064e-6  # mm


def fused_silica_index(lambda_um):
    terms = ((0.6961663, 0.0684043), (0.4079426, 0.1162414), (0.8974794, 9.896161))
    l2 = lambda_um * lambda_um
    return math.sqrt(1 + sum(b * l2 / (l2 - c * c) for b, c in terms))


# Matrices as ((A, B), (C, D)); the right-hand factor acts first.
def mul(m, n):
    return ((m[0][0] * n[0][0] + m[0][1] * n[1][0], m[0][0] * n[0][1] + m[0][1] * n[1][1]),
            (m[1][0] * n[0][0] + m[1][1] * n[1][0], m[1][0] * n[0][1] + m[1][1] * n[1][1]))


def space(d):
    return ((1.0, d), (0.0, 1.0))


def lens(f):
    return ((1.0, 0.0), (-1.0 / f, 1.0))


def chain(*elements):
    """The matrix of elements met in the order given."""
    m = ((1.0, 0.0), (0.0, 1.0))
    for e in elements:
        m = mul(e, m)
    return m


def eigenmode(m):
    """Stability |A+D|/2 and the radius of the self-reproducing beam (mm)."""
    (a, b), (c, d) = m
    half_trace = (a + d) / 2
    inv_q = (d - a) / (2 * b) - 1j * math.sqrt(1 - half_trace * half_trace) / abs(b)
    return abs(half_trace), math.sqrt(LAMBDA / (math.pi * -inv_q.imag))


def mirror(radius, angle_deg):
    a = math.radians(angle_deg)
    return lens(radius / (2 * math.cos(a))), lens(radius * math.cos(a) / 2)


def beam_radius(q):
    return math.sqrt(LAMBDA / (math.pi * -(1 / q).imag))


def beam_line():
    print("== Beam line: w0 = 0.5 mm at 1064 nm, 500 mm, thin lens f = 250 mm, 1000 mm")
    n = fused_silica_index(1.064)
    f = 250.0
    r = 2 * f * (n - 1)
    print(f"fused silica n(1064 nm) = {n:.6f}")
    print(f"biconvex: R1 = {r:.6f} mm, R2 = {-r:.6f} mm")
    print(f"plano-convex: R1 = {f * (n - 1):.6f} mm, R2 = INF")
    # The radii as typed, to four decimals.
    r = 224.8155
    f = r / (2 * (n - 1))
    print(f"typed radii +-{r} mm: f = {f:.6f} mm")
    n800 = fused_silica_index(0.8)
    print(f"same lens at 800 nm: n = {n800:.6f}, f = {r / (2 * (n800 - 1)):.6f} mm")
    w0, d1 = 0.5, 500.0
    zr = math.pi * w0 * w0 / LAMBDA
    print(f"Rayleigh length zR = {zr:.6f} mm")
    print(f"radius at the lens w(500) = {w0 * math.sqrt(1 + (d1 / zr) ** 2) * 1e3:.6f} um")
    # Self's formula for the image of a Gaussian waist by a thin lens.
    d2 = f + f * f * (d1 - f) / ((d1 - f) ** 2 + zr * zr)
    w0_new = w0 * f / math.sqrt((d1 - f) ** 2 + zr * zr)
    print(f"focus {d2:.6f} mm behind the lens, at z = {d1 + d2:.6f} mm")
    print(f"waist {w0_new * 1e3:.6f} um")
    # The same by q: 1/q' = 1/q - 1/f.
    q = 1 / (1 / (d1 + 1j * zr) - 1 / f)
    print(f"check by q: focus {-q.real:.6f} mm behind the lens, waist {math.sqrt(q.imag * LAMBDA / math.pi) * 1e3:.6f} um")
    zr_new = math.pi * w0_new ** 2 / LAMBDA
    theta = LAMBDA / (math.pi * w0_new)
    print(f"behind the focus: zR' = {zr_new:.6f} mm, divergence {theta * 1e3:.6f} mrad")
    end = 1000 - d2
    print(f"radius at the end z = 1500 mm: {w0_new * math.sqrt(1 + (end / zr_new) ** 2) * 1e3:.6f} um")
    # The sweep of the first space: focus distance behind the lens.
    best = f + zr
    print(f"sweep: focus distance largest for L = f + zR = {best:.6f} mm: {f + f * f / (2 * zr):.6f} mm")
    for length in (0.0, 250.0, 990.0, 2000.0):
        print(f"sweep: L = {length:.0f} mm gives {f + f * f * (length - f) / ((length - f) ** 2 + zr * zr):.6f} mm")
    print(f"sweep without behind: the focus seen from the end of the set-up, {d2 - 1000:.6f} mm")


def two_mirror_cavity():
    print("== Standing wave: flat mirror, 800 mm, mirror R = 1000 mm")
    length, radius = 800.0, 1000.0
    w0 = math.sqrt(LAMBDA / math.pi * math.sqrt(length * (radius - length)))
    zr = math.sqrt(length * (radius - length))
    g2 = 1 - length / radius
    print(f"waist on the flat mirror w0 = {w0 * 1e3:.6f} um (zR = {zr:.6f} mm)")
    print(f"radius on the curved mirror = {w0 * math.sqrt(1 + (length / zr) ** 2) * 1e3:.6f} um")
    print(f"g1*g2 = {g2:.6f}, |A+D|/2 = |2*g1*g2 - 1| = {abs(2 * g2 - 1):.6f}")
    _, curved = mirror(radius, 0)
    stability, w = eigenmode(chain(space(length), curved, space(length)))
    print(f"check by round trip: stability {stability:.9f}, radius {w * 1e3:.6f} um")
    print(f"largest waist, at L = R/2: {math.sqrt(LAMBDA / math.pi * radius / 2) * 1e3:.6f} um")
    for l in (200.0, 400.0, 600.0, 1000.0):
        print(f"sweep L = {l:.0f} mm: stability {abs(1 - 2 * l / radius):.6f}")


def folded_cavity():
    print("== Folded: flat, 400 mm, mirror R = 1000 mm at 10 deg, 300 mm, flat")
    sag, tan = mirror(1000.0, 10.0)
    for plane, fold in (("sag.", sag), ("tan.", tan)):
        m = chain(space(400.0), fold, space(300.0), space(300.0), fold, space(400.0))
        stability, w = eigenmode(m)
        print(f"{plane}: focal length {-1 / fold[1][0]:.6f} mm, stability {stability:.9f}, radius on the first mirror {w * 1e3:.6f} um")


def ring_cavity():
    print("== Ring: mirror R = 1000 mm at 30 deg, two flat mirrors at 30 deg, 3 x 300 mm")
    sag, tan = mirror(1000.0, 30.0)
    for plane, curved in (("sag.", sag), ("tan.", tan)):
        m = chain(curved, space(300.0), space(300.0), space(300.0))
        stability, w = eigenmode(m)
        # The waist lies half a round trip from the only focusing mirror.
        q = 1 / complex((m[1][1] - m[0][0]) / (2 * m[0][1]), -math.sqrt(1 - ((m[0][0] + m[1][1]) / 2) ** 2) / abs(m[0][1]))
        q_behind = 1 / (1 / q - 1 / (-1 / curved[1][0]))
        print(f"{plane}: stability {stability:.9f}, radius on the curved mirror {w * 1e3:.6f} um, "
              f"waist {beam_radius(q_behind + 450.0) * 1e3:.6f} um at {-q_behind.real:.6f} mm behind it")


if __name__ == "__main__":
    beam_line()
    two_mirror_cavity()
    folded_cavity()
    ring_cavity()
