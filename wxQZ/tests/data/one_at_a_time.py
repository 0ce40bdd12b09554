#!/usr/bin/env python3
# Expected values of the toolkit string hash: Bob Jenkins' one-at-a-time hash
# (Dr. Dobb's Journal, September 1997) over the UTF-16 code units of a text,
# 32-bit arithmetic, stopping at the first zero unit.
import sys

M = 0xFFFFFFFF


def one_at_a_time(text):
    data = text.encode("utf-16-le")
    h = 0
    for i in range(0, len(data), 2):
        c = data[i] | (data[i + 1] << 8)
        if c == 0:
            break
        h = (h + c) & M
        h = (h + (h << 10)) & M
        h ^= h >> 6
    h = (h + (h << 3)) & M
    h ^= h >> 11
    h = (h + (h << 15)) & M
    return h


for t in sys.argv[1:] or ["", "a", "abc", "Gr\u00fc\u00dfe", "\U0001D11E", "elemDefault"]:
    print(ascii(t), hex(one_at_a_time(t)))
