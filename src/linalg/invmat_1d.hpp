// INVMAT_1D and its members: the solver of the packed normal equations of
// the least-squares analysis.
//
// Packed storage.  A symmetric n x n matrix is held as its upper triangle,
// column after column, in a vector of n(n+1)/2 doubles: element (i, k) with
// i <= k is at position (k^2 - k)/2 + i (positions and indices counted from
// 1, as JKAINV gives them; element p of the vector is v[p - 1]).  Column k
// occupies positions (k^2 - k)/2 + 1 .. (k^2 + k)/2, so the leading m x m
// block of a larger matrix is the first m(m+1)/2 positions.  The triangular
// factor R and its inverse use the same storage.
//
// The normal equations N x = A'y are solved by the Cholesky method N = R'R
// with R upper triangular, and the whole inverse N^-1 = R^-1 R^-T is formed,
// because the mean errors of all unknowns and the correlations of the
// cosine/sine pairs are read from it afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "shared/run_context.hpp"

namespace qor {

// What the failure of a solution is told with, besides the solver's own
// report: lines that name the unknowns of the solution and the options
// that add them.  Called only when a solution fails; empty: nothing more.
using failure_note = std::function<std::vector<std::string>()>;

// The count of solutions kept for the whole run (0 at its start); shown in
// the failure report of the factor.  `note` tells the unknowns of the
// solution being solved when it fails (set by the caller).
struct invmat_state {
  int32_t nm_calls_invmat = 0;
  failure_note note;
};

// The lines of a failure note on the console and the run log (nothing for
// an empty note).
void TELL_FAILURE_NOTE(run_context& ctx, const failure_note& note);

// The condition of the packed symmetric matrix of order n after scaling it
// to a unit diagonal (the scaling of the unknowns does not matter then): an
// estimate from above of the ratio of its largest to its smallest
// eigenvalue, |S|_F x trace(S^-1), within a factor n^1.5 of it.  Infinity when
// the Cholesky factor of S fails in double precision, or a diagonal
// element is not above 0.
double scaled_condition(std::span<const double> packed, int32_t n);

// The ranges of the unknowns by kind, in the order of the unknowns layout
// (1-based; a range with last < first is empty).  The failure report of the
// factor lists the diagonal of the factor by these kinds.
struct rtri_layout {
  int32_t nrx_tidal_last = 0;      // 2 x number of groups: group g owns 2g - 1 (cos) and 2g (sin)
  int32_t nm_added_groups = 0;     // the last groups are added groups (non-tidal, compound waves)
  int32_t nrx_mch_first = 1, nrx_mch_last = 0;        // multi-channel regression
  int32_t nrx_zpol_first = 1, nrx_zpol_last = 0;      // Z polynomial
  int32_t nrx_zfreq_first = 1, nrx_zfreq_last = 0;    // Z frequency cosine/sine pairs
  int32_t nrx_zreg_first = 1, nrx_zreg_last = 0;      // Z regression
  int32_t nrx_nontid_first = 1, nrx_nontid_last = 0;  // running non-tidal pair
};

// JKAINV: position (1-based) of element (j, k) of a packed symmetric matrix,
// for either order of the indices: (k^2 - k)/2 + j for j <= k, else
// (j^2 - j)/2 + k.  Indices from 1 up to 65535.
int32_t JKAINV(int32_t j, int32_t k);

// INVMAT_1D: solves the packed normal equations of the leading mxall
// unknowns (of nunkn; npacked = nunkn(nunkn+1)/2).
//   nmat_packed  in: the normal matrix N; out: N^-1 of the leading block,
//                zeros in the columns after mxall;
//   aty          the right-hand side A'y;
//   rtri         work array; out: R^-1;
//   jwxxill      out: row of the first non-positive pivot, 0 when none;
//   xunkn, msd_unkn  out: estimates and their mean errors, elements
//                1..mxall (the others are not touched);
//   yty          in: y'y; out: the residual sum of squares;
//   errmsydata   out: mean square error of unit weight;
//   nmallobseq   number of observation equations; kfordf further degrees
//                of freedom lost (0);
//   aic_global   out: Akaike's information criterion; deg2rad = pi/180.
// st.nm_calls_invmat counts the calls.  A non-positive pivot is reported
// (OUT_RTRI) with the continue/stop question; after "co" the steps go on
// with the incomplete factor.  Too few equations, a negative or undefined
// residual sum ask the continue/stop question too (see MXESTIM_1D); a
// non-positive diagonal of the inverse ends the run (MATAINV_1D).  Every end
// throws planned_stop.
void INVMAT_1D(run_context& ctx, invmat_state& st, const rtri_layout& layout, std::span<double> nmat_packed,
               std::span<const double> aty, std::span<double> rtri, int32_t& jwxxill, int32_t nunkn,
               int32_t npacked, int32_t mxall, std::span<double> xunkn, double& yty, double& errmsydata,
               std::span<double> msd_unkn, int32_t nmallobseq, int32_t kfordf, double& aic_global, double deg2rad);

// MATRTRI_1D: Cholesky factor N = R'R of the leading n x n block of the
// packed N, row by row, into the packed R.  jwxxill := row i of the first
// pivot that is not greater than 0 (zero, negative, not a number); R then
// holds rows 1..i-1 complete, row i before its division (R(i,i) the failing
// value) and rows after i as they were.  n = 1: R(1,1) = sqrt(N(1,1)) with
// no pivot test.  N and R may be the same array.
void MATRTRI_1D(std::span<const double> N, std::span<double> R, int32_t& jwxxill, int32_t nunkn, int32_t npacked,
                int32_t n);

// MSTRIINV_1D: X := R^-1 of the leading n x n block of the packed upper
// triangular R; all npacked positions of X are set (zeros outside the
// block).  No test of the pivots.  R and X must be different arrays.
void MSTRIINV_1D(std::span<const double> R, std::span<double> X, int32_t nunkn, int32_t npacked, int32_t n);

// MATAINV_1D: Q := X X' of the leading n x n block of the packed upper
// triangular X (Q = N^-1 when X = R^-1); positions after column n are not
// touched.  A diagonal element of Q that is zero or negative (not a number
// passes) ends the run: its unknown number and value go to the console and
// the run log, and planned_stop is thrown.  X and Q must be different arrays.
void MATAINV_1D(run_context& ctx, std::span<const double> X, std::span<double> Q, int32_t nunkn, int32_t npacked,
                int32_t n, const failure_note& note = {});

// MXESTIM_1D: estimates x = Q A'y of the leading n unknowns from Q = N^-1,
// the residual sum of squares (returned in yty), the mean square error of
// unit weight, AIC = m (ln(sigma^2) + ln(2 pi) + 1) + 2n + 2 and the mean
// errors sqrt(Q(i,i)) sigma, for m = nmallobseq equations and q = kfordf.
// m < n + q asks the continue/stop question (after "co": errmsydata := RSS,
// aic_global unchanged); m = n + q gives exact zeros.  A residual sum
// between -1e-10 and 0 is taken as 0; a more negative or undefined one asks
// the continue/stop question and, after "co", gives errmsydata = yty = 9999
// and aic_global = -999999.
void MXESTIM_1D(run_context& ctx, std::span<const double> Q, std::span<const double> aty, int32_t nunkn,
                int32_t npacked, int32_t n, std::span<double> xunkn, double& yty, double& errmsydata,
                std::span<double> msd_unkn, int32_t nmallobseq, int32_t kfordf, double& aic_global, double deg2rad,
                const failure_note& note = {});

// OUT_RTRI: the failure report of the factor: the call count, the failing
// row and its pivot on the console and the run log, the diagonal of the
// factor array by kind of unknown on the run log, then the continue/stop
// question "stop stop due to failure in the triangular matrix:".  Returns
// after "co"; otherwise throws planned_stop.
void OUT_RTRI(run_context& ctx, const rtri_layout& layout, int32_t npacked, std::span<const double> R,
              int32_t nm_calls_invmat, int32_t jwxxill, const failure_note& note = {});

}  // namespace qor
