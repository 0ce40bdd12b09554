#!/usr/bin/env python3
"""Values of StandingWaveTest, worked from textbook optics, independent of the program.

Ray-transfer matrices act on reduced rays (height y, index times slope n*u) and on reduced
beam parameters q = q_geometric / n (Siegman, "Lasers", ch. 15 and 20; Kogelnik, Ippen,
Dienes and Shank, IEEE J. Quantum Electron. 8, 373 (1972)):
- free space of length L in index n: [[1, L/n], [0, 1]];
- a thin lens of focal length f (power 1/f): [[1, 0], [-1/f, 1]];
- a mirror of radius R under the angle theta in a medium of index n: the law of reflection
  turns a slope u into u - 2y/(R cos theta) sagittally (focal length R/(2 cos theta)) and
  u - 2y cos theta/R tangentially, so for n*u: C = -2n cos(theta)/R and -2n/(R cos theta);
- a surface of radii Rs, Rt from n1 into n2, met under theta1 (Snell: n1 sin theta1 =
  n2 sin theta2): sagittal [[1, 0], [(n1 c1 - n2 c2)/Rs, 1]], tangential
  [[c2/c1, 0], [(n1 c1 - n2 c2)/(Rt c1 c2), c1/c2]], c = cos theta; crossed the other way it
  is the surface from n2 into n1, met under theta2 and curved the other way (-R).
A standing wave starts on its first mirror M1 and turns at its last one M2: from M1 the
round trip is M1 . (the elements back) . M2 . (the elements forth), each end mirror once,
every element between them twice. Its eigenmode q = (A q + B)/(C q + D) has the stability
|A + D|/2 and the radius w = sqrt(lambda / (pi |Im 1/q|)) (lambda in vacuum: in reduced
form the index drops out); in its medium of index n the wavefront radius is n / Re(1/q)
and the focus lies -n Re(q) ahead.
"""
import cmath
import math

LAM = 1064e-9
INF = math.inf


def mul(*ms):
    """The product m1 . m2 . ... : the rightmost acts first."""
    r = ((1.0, 0.0), (0.0, 1.0))
    for m in ms:
        (a, b), (c, d) = r
        (e, f), (g, h) = m
        r = ((a * e + b * g, a * f + b * h), (c * e + d * g, c * f + d * h))
    return r


def power(numerator, radius):
    return 0.0 if math.isinf(radius) else numerator / radius


def space(length, n=1.0):
    m = ((1.0, length / n), (0.0, 1.0))
    return {"s": m, "t": m, "back": None}


def lens(f):
    m = ((1.0, 0.0), (-1.0 / f, 1.0))
    return {"s": m, "t": m, "back": None}


def mirror(radius, degrees=0.0, n=1.0):
    c = math.cos(math.radians(degrees))
    return {"s": ((1.0, 0.0), (power(-2 * n * c, radius), 1.0)),
            "t": ((1.0, 0.0), (power(-2 * n / c, radius), 1.0)), "back": None}


def surface(n1, n2, rs, rt, degrees=0.0):
    t1 = math.radians(degrees)
    t2 = math.asin(n1 * math.sin(t1) / n2)
    c1, c2 = math.cos(t1), math.cos(t2)
    step = n1 * c1 - n2 * c2
    forth = {"s": ((1.0, 0.0), (power(step, rs), 1.0)),
             "t": ((c2 / c1, 0.0), (power(step, rt * c1 * c2), c1 / c2))}
    # The way back: from n2 into n1, met under theta2, the centre on the other side.
    back_step = n2 * c2 - n1 * c1
    forth["back"] = {"s": ((1.0, 0.0), (power(back_step, -rs), 1.0)),
                     "t": ((c1 / c2, 0.0), (power(back_step, -rt * c2 * c1), c2 / c1)), "back": None}
    return forth


def chain(*elements):
    """Elements one after the other, as one element with its way back."""
    forth = {p: mul(*[e[p] for e in reversed(elements)]) for p in ("s", "t")}
    backs = [e["back"] or e for e in elements]
    forth["back"] = {p: mul(*[b[p] for b in backs]) for p in ("s", "t")}
    return forth


def plate(degrees, length, n):
    """Flat entry face, the path inside, flat exit face back into air."""
    inside = math.degrees(math.asin(math.sin(math.radians(degrees)) / n))
    return chain(surface(1.0, n, INF, INF, degrees), space(length, n), surface(n, 1.0, INF, INF, inside))


def thick_lens(r1, r2, thickness, n):
    return chain(surface(1.0, n, r1, r1), space(thickness, n), surface(n, 1.0, r2, r2))


def round_trip(elements, plane):
    """From the first mirror: M1 . back(e2) ... back(e_k-1) . M2 . e_k-1 ... e2."""
    m1, inner, m2 = elements[0], elements[1:-1], elements[-1]
    backs = [(e["back"] or e)[plane] for e in inner]
    forth = [e[plane] for e in reversed(inner)]
    return mul(m1[plane], *backs, m2[plane], *forth)


def eigen(m):
    (a, b), (c, d) = m
    # C q^2 + (D - A) q - B = 0; the root with Im q < 0.
    root = cmath.sqrt((d - a) ** 2 + 4 * b * c)
    q = min(((a - d) + root) / (2 * c), ((a - d) - root) / (2 * c), key=lambda z: z.imag)
    return abs(a + d) / 2, q


def radius_um(q, lam=LAM):
    """NaN where the resonator keeps no beam."""
    confinement = abs((1 / q).imag)
    return math.sqrt(lam / (math.pi * confinement)) * 1e6 if confinement > 1e-12 else math.nan


def report(name, elements):
    out = []
    for plane in ("s", "t"):
        stability, q = eigen(round_trip(elements, plane))
        out.append((stability, radius_um(q)))
    print("%-34s stability %.9g %.9g  radius on M1 %.9g %.9g um"
          % (name, out[0][0], out[1][0], out[0][1], out[1][1]))


def propagate(q, *elements, plane="s"):
    for e in elements:
        (a, b), (c, d) = e[plane]
        q = (a * q + b) / (c * q + d)
    return q


FLAT, END = mirror(INF), mirror(0.5)
GAP, ARM = space(0.02), space(0.15)

# Item by item at the flat mirror M1 and at the curved one M2 (R 500 mm, 150 mm away),
# touching the mirror or 20 mm off it.
elements = {
    "thin lens f 200 (toroid R 400)": lens(0.2),
    "thin lens f 200 (Glass15 R 200/-200)": lens(0.2),
    "thick lens 1000/-300, 5 mm, n 1.5": thick_lens(1.0, -0.3, 0.005, 1.5),
    "plate 30 deg, 10 mm, n 1.5": plate(30.0, 0.01, 1.5),
    "Brewster crystal 10 mm, n 1.76": plate(math.degrees(math.atan(1.76)), 0.01, 1.76),
}
for name, e in elements.items():
    report("at M1, touching: " + name, [FLAT, e, ARM, END])
    report("at M1, 20 mm off: " + name, [FLAT, GAP, e, ARM, END])
    report("at M2, touching: " + name, [FLAT, ARM, e, END])
    report("at M2, 20 mm off: " + name, [FLAT, ARM, e, GAP, END])

# A standing wave that begins or ends with a lens turns there as at a flat mirror.
report("begins with the lens", [FLAT, lens(0.2), ARM, END])
report("ends with the lens", [FLAT, ARM, lens(0.2), FLAT])

# A single surface at an end mirror: M1 in glass (n 1.5) with the surface R -200 mm out of
# it, or M2 in glass behind a surface R 200 mm into it (M2 then a mirror in n 1.5).
report("surface at M1, touching", [FLAT, surface(1.5, 1.0, -0.2, -0.2), ARM, END])
report("surface at M1, 20 mm off", [FLAT, space(0.02, 1.5), surface(1.5, 1.0, -0.2, -0.2), ARM, END])
report("surface at M2, touching", [FLAT, ARM, surface(1.0, 1.5, 0.2, 0.2), mirror(0.5, n=1.5)])
report("surface at M2, 20 mm off",
       [FLAT, ARM, surface(1.0, 1.5, 0.2, 0.2), space(0.02, 1.5), mirror(0.5, n=1.5)])

# Mirrors in a medium. A flat mirror and one of R 200 mm, 100 mm of n 1.5 between them:
# g = (1, 0.5) as in air, only the wavelength inside is lambda/n: w0^2 = (lambda/(n pi))
# sqrt(L (R - L)); the wavefront matches the curved mirror.
glass = [FLAT, space(0.1, 1.5), mirror(0.2, n=1.5)]
report("glass-filled, normal incidence", glass)
stability, q = eigen(round_trip(glass, "s"))
q_end = propagate(q, space(0.1, 1.5))
print("  by Kogelnik and Li: radius %.9g um; wavefront at the curved mirror %.9g mm"
      % (math.sqrt(LAM / 1.5 / math.pi * math.sqrt(0.1 * 0.1)) * 1e6, 1.5 / (1 / q_end).real * 1e3))
# The mode starts on the flat mirror in the glass: its far-field half-angle there is
# atan(lambda / (pi n w0)) (Siegman, "Lasers", ch. 17), as everywhere inside the glass.
w0 = math.sqrt(LAM / 1.5 / math.pi * math.sqrt(0.1 * 0.1))
print("  divergence on the flat mirror, in the glass: %.9g mrad"
      % (math.atan(LAM / (math.pi * 1.5 * w0)) * 1e3))
# Folded in glass: a mirror of R 300 mm under 10 degrees between flat ends 100 and 50 mm off.
report("glass-filled, folded under 10 deg",
       [FLAT, space(0.1, 1.5), mirror(0.3, 10.0, n=1.5), space(0.05, 1.5), FLAT])
# A crystal face coated as the end mirror: 30 mm of air, a flat face into n 1.5, 10 mm of
# crystal, a mirror of R 100 mm on its far face: g1 = 1, g2 = 1 - (30 + 10/1.5)/100.
report("coated crystal face", [FLAT, space(0.03), surface(1.0, 1.5, INF, INF), space(0.01, 1.5),
                               mirror(0.1, n=1.5)])

# The last record of the folded resonator: flat mirror, 100 mm of n 1.5, a surface R -100 mm
# from 1.5 into 1, 100 mm of air, a mirror R 300 mm. The way forth ends there after the
# mirror has reflected the beam, in air.
last = [FLAT, space(0.1, 1.5), surface(1.5, 1.0, -0.1, -0.1), space(0.1), mirror(0.3)]
report("last record set-up", last)
stability, q = eigen(round_trip(last, "s"))
q_end = propagate(q, *last[1:])
print("  at the far mirror, reflected, in air: focus %.9g mm ahead, wavefront %.9g m"
      % (-q_end.real * 1e3, 1 / (1 / q_end).real))

# The rod of a diode-pumped laser: its HR face R 200 mm coated on a rod of n 1.82, 5 mm of
# rod, a thermal lens of f 300 mm, 5 mm of rod, a flat face from 1.82 into air, 50 mm of air
# and an output coupler R 500 mm. The mode starts on the HR face, inside the rod: there the
# focus lies -n Re(q) ahead, the wavefront radius is n / Re(1/q) and the far-field
# half-angle atan(lambda / (pi n w0)), w0 = sqrt(lambda |Im q| / pi) (Siegman, ch. 17).
ROD = 1.82
rod = [mirror(0.2, n=ROD), space(0.005, ROD), lens(0.3), space(0.005, ROD), surface(ROD, 1.0, INF, INF),
       space(0.05), END]
report("rod with a curved HR face", rod)
stability, q = eigen(round_trip(rod, "s"))
print("  on the HR face, in the rod: focus %.9g mm ahead, wavefront %.9g m, divergence %.9g mrad"
      % (-ROD * q.real * 1e3, ROD / (1 / q).real,
         math.atan(LAM / (math.pi * ROD * math.sqrt(LAM * abs(q.imag) / math.pi))) * 1e3))
rod[0] = FLAT
report("rod with a flat HR face", rod)
stability, q = eigen(round_trip(rod, "s"))
print("  on the HR face, in the rod: divergence %.9g mrad"
      % (math.atan(LAM / (math.pi * ROD * math.sqrt(LAM * abs(q.imag) / math.pi))) * 1e3))


def ring(elements, plane):
    """A ring's round trip from its start, before its first element: e_k ... e_2 . e_1."""
    return mul(*[e[plane] for e in reversed(elements)])


# The shipped triangular ring (a mirror R 1000 mm and two flat ones, all under 30 deg, sides
# of 300 mm) with its sides of n 1.5: a monolithic ring. Its g-factors are those in air, as a
# mirror's focal length is R/2 in any medium; the radius at any point is the one in air
# divided by sqrt(1.5). Started on the curved mirror, on a flat mirror and on a side.
def side(n):
    return space(0.3, n)


for n in (1.0, 1.5):
    curved, flat = mirror(1.0, 30.0, n=n), mirror(INF, 30.0, n=n)
    starts = {"curved mirror": [curved, side(n), flat, side(n), flat, side(n)],
              "flat mirror": [flat, side(n), flat, side(n), curved, side(n)],
              "side": [side(n), flat, side(n), flat, side(n), curved]}
    for name, elements in starts.items():
        out = []
        for plane in ("s", "t"):
            stability, q = eigen(ring(elements, plane))
            out.append((stability, radius_um(q)))
        print("ring, n %.1f, from its %-13s stability %.9g %.9g  radius at the start %.9g %.9g um"
              % (n, name, out[0][0], out[1][0], out[0][1], out[1][1]))


# An intracavity-doubled laser: one standing wave holds a mode at 1064 nm and one at 532 nm.
# The flat mirror M1 reflects both; 150 mm on a dichroic mirror of R 500 mm is the end mirror
# of the infrared (condition wavelength > 800) and lets the green through (the mirror's own
# transmission: a flat substrate, nothing for the beam); 50 mm further a mirror of R 300 mm is
# the end mirror of the green. Each wavelength has its own resonator, each end mirror acting
# once per round trip: the infrared a flat-concave one of L 150 mm, R 500 mm, g = (1, 0.7),
# the green one of L 200 mm, R 300 mm, g = (1, 1/3). By Kogelnik and Li (Appl. Opt. 5, 1550
# (1966)) the waist on the flat mirror is w0^2 = (lambda/pi) sqrt(L (R - L)).
GREEN = 532e-9
for name, lam, elements in (("dichroic ends, infrared", LAM, [FLAT, ARM, END]),
                            ("dichroic ends, green", GREEN, [FLAT, ARM, space(0.05), mirror(0.3)])):
    out = []
    for plane in ("s", "t"):
        stability, q = eigen(round_trip(elements, plane))
        out.append((stability, radius_um(q, lam)))
    print("%-34s stability %.9g %.9g  radius on M1 %.9g %.9g um"
          % (name, out[0][0], out[1][0], out[0][1], out[1][1]))
    length = 0.15 if lam == LAM else 0.2
    radius = 0.5 if lam == LAM else 0.3
    print("  by Kogelnik and Li: radius %.9g um"
          % (math.sqrt(lam / math.pi * math.sqrt(length * (radius - length))) * 1e6))
    # The mode reaches its own end mirror with the mirror's radius as its wavefront.
    q_end = propagate(q, *elements[1:-1], plane="t")
    print("  at its end mirror: wavefront %.9g m, radius %.9g um"
          % (1 / (1 / q_end).real, radius_um(q_end, lam)))
# Had the infrared's end mirror acted on both passes, its round trip would hold it twice: a
# mirror of R 250 mm, g = (1, 0.4), stability 0.2.
stability, q = eigen(round_trip([FLAT, ARM, chain(END, END)], "s"))
print("infrared, its end mirror twice: stability %.9g, radius on M1 %.9g um" % (stability, radius_um(q)))


# A toroidal mirror of radii Rs and Rt under theta in index n: the sagittal plane sees Rs,
# the tangential one Rt, each with the cosine of the mirror above.
def toroid(rs, rt, degrees=0.0, n=1.0):
    c = math.cos(math.radians(degrees))
    return {"s": ((1.0, 0.0), (power(-2 * n * c, rs), 1.0)),
            "t": ((1.0, 0.0), (power(-2 * n / c, rt), 1.0)), "back": None}


# What touches an end mirror, with astigmatism: a fold of Rs 800, Rt 600 mm under 15 deg
# 150 mm from M1 and 100 mm before a flat M3 with a thin lens of f 500 mm right at it; a
# surface of R -200 mm out of glass (n 1.5) under 20 deg right at M1, which stands in the
# glass; a thin lens of f 1000 mm right at an end mirror of Rs 400, Rt 600 mm.
report("fold and a lens at the flat end", [FLAT, ARM, toroid(0.8, 0.6, 15.0), space(0.1), lens(0.5), FLAT])
report("tilted surface at M1 in glass", [FLAT, surface(1.5, 1.0, -0.2, -0.2, 20.0), ARM, END])
report("lens at an astigmatic M2", [FLAT, ARM, lens(1.0), toroid(0.4, 0.6)])

# A ring that starts on a curved surface into a glass arm, or on a mirror inside that arm: a
# surface of R 200 mm from air into n 1.5, 50 mm of glass, a mirror of R 1000 mm under 10 deg
# in the glass, 50 mm of glass, a flat surface back into air, 200 mm of air, a flat mirror
# under 10 deg, 100 mm of air. The first record is the beam before the first element, in the
# medium the round trip closes in: air before the surface, glass before the mirror. There
# the focus lies -n Re(q) ahead, the wavefront radius is n / Re(1/q) and the divergence is
# atan(lambda / (pi n w0)), w0 = sqrt(lambda |Im q| / pi).
entry, exit_ = surface(1.0, 1.5, 0.2, 0.2), surface(1.5, 1.0, INF, INF)
inside, arm = toroid(1.0, 1.0, 10.0, 1.5), space(0.05, 1.5)
for name, elements, n in (("ring from the surface", [entry, arm, inside, arm, exit_, space(0.2), mirror(INF, 10.0),
                                                     space(0.1)], 1.0),
                          ("ring from the mirror in glass", [inside, arm, exit_, space(0.2), mirror(INF, 10.0),
                                                             space(0.1), entry, arm], 1.5)):
    for plane in ("s", "t"):
        stability, q = eigen(ring(elements, plane))
        w0 = math.sqrt(LAM * abs(q.imag) / math.pi)
        print("%s, %s: stability %.9g, radius %.9g um, focus %.9g mm ahead, wavefront %.9g m, "
              "divergence %.9g mrad" % (name, plane, stability, radius_um(q), -n * q.real * 1e3, n / (1 / q).real,
                                        math.atan(LAM / (math.pi * n * w0)) * 1e3))

# Two wavelengths, each with its own first mirror: for the green (condition wavelength < 800)
# a mirror of R 300 mm and 50 mm of air, then for the infrared (wavelength > 800) the flat
# M1, then both 150 mm of air to M2 of R 500 mm. The infrared makes the flat-concave
# resonator of L 150 mm; the green a concave-concave one of L 200 mm, g = (1/3, 0.6),
# stability |2 g1 g2 - 1| = 0.6. Each leaves its first mirror with that mirror's wavefront
# turned back and reaches M2 with M2's.
for name, lam, elements in (("own first mirror, infrared", LAM, [FLAT, ARM, END]),
                            ("own first mirror, green", GREEN, [mirror(0.3), space(0.05), ARM, END])):
    stability, q = eigen(round_trip(elements, "s"))
    q_end = propagate(q, *elements[1:-1])
    start = (1 / q).real
    print("%s: stability %.9g, radius on its first mirror %.9g um, wavefront there %s m; at M2 %.9g m, %.9g um"
          % (name, stability, radius_um(q, lam), "%.9g" % (1 / start) if abs(start) > 1e-12 else "inf",
             1 / (1 / q_end).real, radius_um(q_end, lam)))
