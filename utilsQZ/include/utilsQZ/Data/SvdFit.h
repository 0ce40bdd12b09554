#pragma once

#include "utilsQZ/Export.h"

#include <vector>

// General linear least squares y(x) = sum a_j X_j(x) by singular value decomposition.
// Every vector and matrix is indexed from 1: element 0 and row 0 are never touched.
// The library holds these instances for V = std::vector<double> and
// M = std::vector<std::vector<double>>.
//
// In: x, y, sig (standard deviations) [1..ndata]; funcs writes X_1(x) .. X_ma(x) into
// afunc[1..ma]. Out: a[1..ma], u[1..ndata][1..ma] (U), w[1..ma] (singular values, small
// ones zeroed, in no particular order), v[1..ma][1..ma] (V). Result: chi-square; 0 when
// ndata < ma (nothing fitted); NaN when a sig is 0 or not finite or the decomposition
// does not converge.
template<class V, class M>
UTILSQZ_API double svdfit(
    V& x, V& y, V& sig, int ndata, V& a, int ma, M& u, M& v, V& w, void (*funcs)(double, V&, int));

// Solves U diag(w) V^T x = b for x[1..n] from the decomposition of an m x n matrix; a zero
// w[j] drops its component.
template<class V, class M>
UTILSQZ_API void svbksb(M& u, V& w, M& v, int m, int n, V& b, V& x);

UTILSQZ_API double pf_svdfit(std::vector<double>& x, std::vector<double>& y, std::vector<double>& sig,
    int ndata, std::vector<double>& a, int ma, std::vector<std::vector<double>>& u,
    std::vector<std::vector<double>>& v, std::vector<double>& w,
    void (*funcs)(double, std::vector<double>&, int));
