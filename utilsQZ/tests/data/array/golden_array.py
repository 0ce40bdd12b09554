#!/usr/bin/env python3
# Golden values of ArrayTest.cpp (run: python3 golden_array.py), worked with Python's statistics module and exact
# fractions (independent of the library's code).
from fractions import Fraction
import statistics

offset = [1e9, 1e9 + 1, 1e9 + 2]
print("offset mean", repr(statistics.mean(offset)), "variance", repr(statistics.variance(offset)))

# Baseline 100 + small noise with two peaks; ComputeOffset(0.5, 3).
data = [100.2, 99.8, 100.1, 99.9, 100.0, 130.0, 160.0, 100.3, 99.7, 100.05, 99.95, 140.0]
low = sorted(data)[: int(len(data) * 0.5)]
mu, sigma = statistics.mean(low), statistics.stdev(low)
accepted = [v for v in data if abs(v - mu) < sigma * 3]
print("baseline mu", repr(mu), "sigma", repr(sigma), "accepted", accepted)
print("offset", repr(statistics.mean(accepted)), "sigma", repr(statistics.stdev(accepted)))

# ComputeCenter(1.5) of a peak: sum i*w / sum w over values >= 1.5.
peak = [0.5, 1, 2, 5, 3, 1.5, 0.2]
w = [v if v >= 1.5 else 0 for v in peak]
print("center", repr(float(sum(Fraction(i) * Fraction(x) for i, x in enumerate(w)) / sum(Fraction(x) for x in w))))

# FindInterpolate with hints over an ascending walk on the table below.
table = [0.0, 0.5, 2.0, 2.5, 7.0]
for x in [-1.0, 0.0, 0.25, 1.0, 2.0, 2.4, 6.0, 7.0, 9.0]:
    j = next((j for j, v in enumerate(table) if v > x), None)
    if j is None:
        pos = len(table) - 1
    elif j == 0:
        pos = 0.0
    else:
        k = j - 1
        pos = k + (x - table[k]) / (table[j] - table[k])
    print("walk", x, repr(pos))
