#!/usr/bin/env python3
"""Sample standard deviations (divisor n - 1, as numpy.std(values, ddof=1)) of the
parameter columns used by GenOptimizationTest's Dev deviation test."""
import statistics

columns = {
    "first": [1.0, 2.0, 4.0, 8.0],
    "third": [-0.5, 0.25, 3.0, 1e-3],
}
for name, values in columns.items():
    print(name, repr(statistics.stdev(values)))
