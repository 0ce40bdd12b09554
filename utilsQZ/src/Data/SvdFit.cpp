/*
 * Fits a linear combination of basis functions to weighted data by least squares, using a singular
 * value decomposition. svdfit fills u with one row of basis values per data point, divided by that
 * point's deviation; Decompose overwrites u and produces w and v; small entries of w are then
 * zeroed, and svbksb turns the factors into coefficients. The result is the sum of squared
 * weighted residuals, or NaN when the fit fails. Vectors and matrices are indexed from 1, so they
 * must be sized one larger than the counts.
 */
#include "utilsQZ/Data/SvdFit.h"

#include <cmath>
#include <limits>

namespace {

double Hypotenuse(double p, double q)
{
    const double a = std::fabs(p), b = std::fabs(q);
    // Dividing by the larger magnitude keeps the squared ratio at most 1, so the squares of large
    // inputs cannot overflow. For 3 and 4 this gives 4 * sqrt(1 + 0.5625) = 5.
    if (a > b)
        return a * std::sqrt(1 + (b / a) * (b / a));
    return b == 0 ? 0.0 : b * std::sqrt(1 + (a / b) * (a / b));
}

double WithSignOf(double magnitude, double sign)
{
    return sign >= 0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

// Golub-Reinsch: Householder reduction to bidiagonal form, accumulation of the right and
// left transformations, then implicitly shifted QR sweeps from the last singular value to
// the first. a (m x n) becomes U; false when a value does not converge in 30 tests.
template<class V, class M>
bool Decompose(M& a, int m, int n, V& w, M& v)
{
    // rv1[i] ends up as the element above w[i] in the bidiagonal form. rv1[1] is zero, which stops
    // the later scan for l before it would read w[0].
    V rv1(n + 1);
    double g = 0, scale = 0, anorm = 0;
    int l = 0;
    for (int i = 1; i <= n; ++i) {
        l = i + 1;
        rv1[i] = scale * g;
        g = scale = 0;
        double s = 0;
        if (i <= m) {
            for (int k = i; k <= m; ++k)
                scale += std::fabs(a[k][i]);
            if (scale != 0) {
                for (int k = i; k <= m; ++k) {
                    a[k][i] /= scale;
                    s += a[k][i] * a[k][i];
                }
                const double f = a[i][i];
                // Taking the sign opposite to f makes f - g add magnitudes, so nothing cancels and
                // h is negative. A column (3, 4) has scale 7 and g = -5/7, giving w[i] = -5;
                // negative values are turned round once they converge.
                g = -WithSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][i] = f - g;
                for (int j = l; j <= n; ++j) {
                    double sum = 0;
                    for (int k = i; k <= m; ++k)
                        sum += a[k][i] * a[k][j];
                    const double factor = sum / h;
                    for (int k = i; k <= m; ++k)
                        a[k][j] += factor * a[k][i];
                }
                for (int k = i; k <= m; ++k)
                    a[k][i] *= scale;
            }
        }
        w[i] = scale * g;
        g = s = scale = 0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k)
                scale += std::fabs(a[i][k]);
            if (scale != 0) {
                for (int k = l; k <= n; ++k) {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                const double f = a[i][l];
                g = -WithSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][l] = f - g;
                // The entries from l on are scratch space here; each gets its final value when the
                // outer loop reaches its index.
                for (int k = l; k <= n; ++k)
                    rv1[k] = a[i][k] / h;
                for (int j = l; j <= m; ++j) {
                    double sum = 0;
                    for (int k = l; k <= n; ++k)
                        sum += a[j][k] * a[i][k];
                    for (int k = l; k <= n; ++k)
                        a[j][k] += sum * rv1[k];
                }
                for (int k = l; k <= n; ++k)
                    a[i][k] *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }
    for (int i = n; i >= 1; --i) {
        if (i < n) {
            if (g != 0) {
                for (int j = l; j <= n; ++j)
                    v[j][i] = (a[i][j] / a[i][l]) / g;
                for (int j = l; j <= n; ++j) {
                    double sum = 0;
                    for (int k = l; k <= n; ++k)
                        sum += a[i][k] * v[k][j];
                    for (int k = l; k <= n; ++k)
                        v[k][j] += sum * v[k][i];
                }
            }
            for (int j = l; j <= n; ++j)
                v[i][j] = v[j][i] = 0;
        }
        v[i][i] = 1;
        g = rv1[i];
        l = i;
    }
    for (int i = std::min(m, n); i >= 1; --i) {
        l = i + 1;
        g = w[i];
        for (int j = l; j <= n; ++j)
            a[i][j] = 0;
        if (g != 0) {
            g = 1 / g;
            for (int j = l; j <= n; ++j) {
                double sum = 0;
                for (int k = l; k <= m; ++k)
                    sum += a[k][i] * a[k][j];
                const double f = (sum / a[i][i]) * g;
                for (int k = i; k <= m; ++k)
                    a[k][j] += f * a[k][i];
            }
            for (int j = i; j <= m; ++j)
                a[j][i] *= g;
        } else
            for (int j = i; j <= m; ++j)
                a[j][i] = 0;
        ++a[i][i];
    }
    for (int k = n; k >= 1; --k) {
        for (int its = 1; its <= 30; ++its) {
            bool split = true;
            int nm = 0;
            for (l = k; l >= 1; --l) {
                nm = l - 1;
                // A value is negligible when adding it to anorm changes nothing in double
                // precision, so the test follows the scale of the matrix.
                if (std::fabs(rv1[l]) + anorm == anorm) {
                    split = false;
                    break;
                }
                if (std::fabs(w[nm]) + anorm == anorm)
                    break;
            }
            if (split) {
                double c = 0, s = 1;
                // Here w[l - 1] is negligible but rv1[l] is not. Rotating columns l - 1 and i of a
                // chases rv1[l] along the block until what is left of it is negligible.
                for (int i = l; i <= k; ++i) {
                    const double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    g = w[i];
                    double h = Hypotenuse(f, g);
                    w[i] = h;
                    h = 1 / h;
                    c = g * h;
                    s = -f * h;
                    for (int j = 1; j <= m; ++j) {
                        const double y = a[j][nm], z = a[j][i];
                        a[j][nm] = y * c + z * s;
                        a[j][i] = z * c - y * s;
                    }
                }
            }
            double z = w[k];
            if (l == k) {
                if (z < 0) {
                    // Flipping the column of v together with the value keeps the product U * W *
                    // V^T unchanged.
                    w[k] = -z;
                    for (int j = 1; j <= n; ++j)
                        v[j][k] = -v[j][k];
                }
                break;
            }
            // This comes after the convergence test, so a value gets at most 29 QR sweeps.
            if (its == 30)
                return false;
            double x = w[l];
            nm = k - 1;
            double y = w[nm];
            g = rv1[nm];
            double h = rv1[k];
            // The shift comes from the trailing 2 x 2 block; differences of squares are written as
            // products to limit cancellation and overflow.
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = Hypotenuse(f, 1);
            f = ((x - z) * (x + z) + h * ((y / (f + WithSignOf(g, f))) - h)) / x;
            double c = 1, s = 1;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = Hypotenuse(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int jj = 1; jj <= n; ++jj) {
                    const double vx = v[jj][j], vz = v[jj][i];
                    v[jj][j] = vx * c + vz * s;
                    v[jj][i] = vz * c - vx * s;
                }
                z = Hypotenuse(f, h);
                w[j] = z;
                // When z is zero any rotation will do, so the previous c and s stay in use.
                if (z != 0) {
                    z = 1 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 1; jj <= m; ++jj) {
                    const double ay = a[jj][j], az = a[jj][i];
                    a[jj][j] = ay * c + az * s;
                    a[jj][i] = az * c - ay * s;
                }
            }
            // The sweep stored a z in rv1[l], which lies outside the block; clearing it separates
            // the block again and keeps rv1[1] zero for the scan.
            rv1[l] = 0;
            rv1[k] = f;
            w[k] = x;
        }
    }
    return true;
}

} // namespace

template<class V, class M>
void svbksb(M& u, V& w, M& v, int m, int n, V& b, V& x)
{
    if (n <= 0)
        return;
    V t(n + 1);
    for (int j = 1; j <= n; ++j) {
        double s = 0;
        // A zero singular value drops its direction instead of dividing by zero, which picks the
        // shortest solution among equally good ones.
        if (w[j] != 0) {
            for (int i = 1; i <= m; ++i)
                s += u[i][j] * b[i];
            s /= w[j];
        }
        t[j] = s;
    }
    for (int j = 1; j <= n; ++j) {
        double s = 0;
        for (int k = 1; k <= n; ++k)
            s += v[j][k] * t[k];
        x[j] = s;
    }
}

template<class V, class M>
double svdfit(V& x, V& y, V& sig, int ndata, V& a, int ma, M& u, M& v, V& w, void (*funcs)(double, V&, int))
{
    V b(ndata + 1), afunc(ma + 1);
    for (int i = 1; i <= ndata; ++i) {
        funcs(x[i], afunc, ma);
        const double t = 1 / sig[i];
        for (int j = 1; j <= ma; ++j)
            u[i][j] = afunc[j] * t;
        b[i] = y[i] * t;
    }
    // With fewer points than coefficients no fit is made: a, v and w stay as passed in, though u
    // is already filled.
    if (ndata < ma)
        return 0;
    const double failed = std::numeric_limits<double>::quiet_NaN();
    // A zero or non-finite deviation would pass for a perfect fit.
    for (int i = 1; i <= ndata; ++i)
        if (sig[i] == 0 || !std::isfinite(sig[i]))
            return failed;
    if (!Decompose(u, ndata, ma, w, v))
        return failed;
    double wmax = 0;
    for (int j = 1; j <= ma; ++j)
        wmax = std::max(wmax, w[j]);
    // The cut is relative to the largest value: with wmax = 200, anything below 0.002 is dropped.
    // The caller sees the zeros in w.
    const double threshold = 1e-5 * wmax;
    for (int j = 1; j <= ma; ++j)
        if (w[j] < threshold)
            w[j] = 0;
    svbksb(u, w, v, ndata, ma, b, a);
    double chisq = 0;
    for (int i = 1; i <= ndata; ++i) {
        // The basis must be evaluated again because u now holds the left factor, not the weighted
        // rows.
        funcs(x[i], afunc, ma);
        double sum = 0;
        for (int j = 1; j <= ma; ++j)
            sum += a[j] * afunc[j];
        // For y = 5, a fitted 4 and a deviation of 0.5, r is 2 and chisq grows by 4.
        const double r = (y[i] - sum) / sig[i];
        chisq += r * r;
    }
    return chisq;
}

using Vector = std::vector<double>;
using Matrix = std::vector<std::vector<double>>;

template UTILSQZ_API double svdfit<Vector, Matrix>(
    Vector&, Vector&, Vector&, int, Vector&, int, Matrix&, Matrix&, Vector&, void (*)(double, Vector&, int));
template UTILSQZ_API void svbksb<Vector, Matrix>(Matrix&, Vector&, Matrix&, int, int, Vector&, Vector&);

double pf_svdfit(Vector& x, Vector& y, Vector& sig, int ndata, Vector& a, int ma, Matrix& u, Matrix& v,
    Vector& w, void (*funcs)(double, Vector&, int))
{
    return svdfit(x, y, sig, ndata, a, ma, u, v, w, funcs);
}
