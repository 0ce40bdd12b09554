#!/usr/bin/env python3
# Golden values of HashTest.cpp, SavitzkyGolayTest.cpp, SvdFitTest.cpp and AnalysisTest.cpp,
# worked independently of the library: hashlib for MD5, exact rational arithmetic
# (fractions) for the Savitzky-Golay least-squares coefficients, the least-squares fit and
# the natural cubic spline. Run: python3 golden_numerics.py
from fractions import Fraction as F
import hashlib


def solve(a, b):
    # Gauss-Jordan elimination over the rationals.
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = next(r for r in range(c, n) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c and m[r][c] != 0:
                f = m[r][c] / m[c][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


print("== MD5")
for text in [b"a" * 55, b"b" * 56, b"c" * 64, bytes(range(256)) * 4]:
    print(len(text), hashlib.md5(text).hexdigest().upper())

print("== Savitzky-Golay coefficients by offset -nl..nr (smoothing value of the ld-th power)")
def savgol(nl, nr, m, ld):
    # Least squares: the coefficient of offset k is row ld of (A^T A)^-1 A^T, A[k][q] = k^q.
    ks = list(range(-nl, nr + 1))
    ata = [[sum(F(k) ** (i + j) for k in ks) for j in range(m + 1)] for i in range(m + 1)]
    e = [F(int(i == ld)) for i in range(m + 1)]
    b = solve(ata, e)
    return {k: sum(b[q] * F(k) ** q for q in range(m + 1)) for k in ks}
for nl, nr, m, ld in [(2, 2, 2, 0), (2, 2, 2, 1), (2, 2, 2, 2), (0, 4, 2, 0), (3, 1, 3, 1), (50, 50, 8, 0)]:
    c = savgol(nl, nr, m, ld)
    if nl == 50:
        print(nl, nr, m, ld, "offsets 0, 1, 25, 50:", [repr(float(c[k])) for k in (0, 1, 25, 50)])
    else:
        print(nl, nr, m, ld, [str(c[k]) for k in range(-nl, nr + 1)], [repr(float(c[k])) for k in range(-nl, nr + 1)])

print("== SVD fit: quadratic 1, x, x^2 with unequal sig")
xs = [F(i, 2) for i in range(8)]
ys = [F(3) - F(2) * x + F(1, 2) * x * x + F((-1) ** i, 10) for i, x in enumerate(xs)]
sig = [F(1), F(2), F(1, 2), F(1), F(3, 2), F(1), F(2), F(1, 4)]
A = [[x ** j / s for j in range(3)] for x, s in zip(xs, sig)]
b = [y / s for y, s in zip(ys, sig)]
ata = [[sum(A[r][i] * A[r][j] for r in range(len(A))) for j in range(3)] for i in range(3)]
atb = [sum(A[r][i] * b[r] for r in range(len(A))) for i in range(3)]
a = solve(ata, atb)
chi = sum((y - sum(a[j] * x ** j for j in range(3))) ** 2 / s ** 2 for x, y, s in zip(xs, ys, sig))
print("a", [repr(float(v)) for v in a], "chi2", repr(float(chi)))
# Singular values of A as a set: the invariants of A^T A (sums of w^2, of products of
# pairs of w^2, and the product of all w^2).
t1 = ata[0][0] + ata[1][1] + ata[2][2]
t2 = sum(ata[i][i] * ata[j][j] - ata[i][j] * ata[j][i] for i, j in [(0, 1), (0, 2), (1, 2)])
t3 = (ata[0][0] * (ata[1][1] * ata[2][2] - ata[1][2] * ata[2][1]) - ata[0][1] * (ata[1][0] * ata[2][2] - ata[1][2] * ata[2][0])
      + ata[0][2] * (ata[1][0] * ata[2][1] - ata[1][1] * ata[2][0]))
print("invariants", repr(float(t1)), repr(float(t2)), repr(float(t3)))

print("== Natural cubic spline through (0,0) (1,2) (2.5,1) (4,3) (5,0)")
kx = [F(0), F(1), F(5, 2), F(4), F(5)]
ky = [F(0), F(2), F(1), F(3), F(0)]
n = len(kx)
# Second derivatives M with M0 = Mn = 0 from continuity of the first derivative.
rows, rhs = [], []
for i in range(1, n - 1):
    h0, h1 = kx[i] - kx[i - 1], kx[i + 1] - kx[i]
    row = [F(0)] * (n - 2)
    if i - 1 >= 1:
        row[i - 2] = h0 / 6
    row[i - 1] = (h0 + h1) / 3
    if i + 1 <= n - 2:
        row[i] = h1 / 6
    rows.append(row)
    rhs.append((ky[i + 1] - ky[i]) / h1 - (ky[i] - ky[i - 1]) / h0)
M = [F(0)] + solve(rows, rhs) + [F(0)]
def spline(x):
    j = next(j for j in range(1, n) if x <= kx[j])
    h = kx[j] - kx[j - 1]
    A_, B_ = (kx[j] - x) / h, (x - kx[j - 1]) / h
    return A_ * ky[j - 1] + B_ * ky[j] + ((A_ ** 3 - A_) * M[j - 1] + (B_ ** 3 - B_) * M[j]) * h * h / 6
for x in [F(0), F(1, 2), F(1), F(2), F(3), F(19, 4), F(5)]:
    print(float(x), repr(float(spline(x))))

print("== Linear regression with spreads (n - 2 degrees of freedom)")
def regress(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    d = sum((x - mx) ** 2 for x in xs)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / d
    icpt = my - slope * mx
    s2 = sum((y - icpt - slope * x) ** 2 for x, y in zip(xs, ys)) / (n - 2)
    sxx = sum(x * x for x in xs)
    return icpt, slope, float(s2 / d) ** 0.5, float(s2 * sxx / (n * d)) ** 0.5
lx = [F(0), F(1), F(2), F(3), F(4), F(5)]
ly = [F(1), F(3, 1) + F(1, 10), F(5), F(7) - F(1, 5), F(9) + F(1, 10), F(11)]
i_, s_, ss, si = regress(lx, ly)
print("intercept", repr(float(i_)), "slope", repr(float(s_)), "slope spread", repr(ss), "intercept spread", repr(si))
