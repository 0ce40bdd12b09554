# Focal lengths of a fused-silica thin lens by the lens maker's equation
# 1/f = (n - 1)(1/R1 - 1/R2), with n from the Sellmeier fit of I. H. Malitson,
# J. Opt. Soc. Am. 55, 1205 (1965). Used by PnlElemPropertiesTest.
def n(um):
    l2 = um * um
    return (1 + 0.6961663 * l2 / (l2 - 0.0684043**2) + 0.4079426 * l2 / (l2 - 0.1162414**2)
            + 0.8974794 * l2 / (l2 - 9.896161**2)) ** 0.5

for um, r in ((0.8, 1000), (1.064, 1000), (1.064, 500)):
    print(f"{um * 1000:.0f} nm, R1 = -R2 = {r} mm: n = {n(um):.6f}, f = {1 / ((n(um) - 1) * 2 / r):.2f} mm")
