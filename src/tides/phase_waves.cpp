// The computing half of PHASE: astronomical arguments and their rates, the
// recomputation of every wave's amplitude, speed and phase, and the
// recursion that advances the cosine and sine terms between recomputations.

#include <algorithm>
#include <cmath>

#include "shared/calendar.hpp"
#include "shared/prints.hpp"
#include "tides/phase.hpp"
#include "tides/reduce_degrees.hpp"

namespace qor {

namespace {

constexpr double deg2rad = 3.141592653589793 / 180.0;
constexpr double hours_per_century = 876600.0;  // Julian century of 36525 days
constexpr double days_per_century = 36525.0;

// Unit factor of the data kind: microgal to nm/s^2 for gravity, and the sea
// level unit.
double fac_kind(int32_t nr_kind) { return nr_kind == 1 || nr_kind == 8 ? 10.0 : 1.0; }

}  // namespace

astro_times astro_times_of(double tcent_epoch, int32_t nm_recursion, double tstep_recursion) {
  astro_times t;
  // Absolute hours start at 1900-01-01 00:00, which lies one Julian century
  // minus half a day before J2000.0 (2000-01-01 12:00).
  t.T0 = tcent_epoch - 1.0 + 0.5 / days_per_century;
  t.T = t.T0 + 59.0 / 3155760000.0;  // 59 seconds from the time of the data to dynamical time
  t.tcent_mid = t.T + nm_recursion * tstep_recursion / 2.0 / hours_per_century;
  return t;
}

// Mean longitudes of the Moon (s), the Sun (h), the lunar perigee (p), the
// negative lunar node (N'), the solar perigee (ps), two planetary arguments,
// and the mean lunar time tau (Greenwich mean sidereal time + 180 - s, plus
// the east longitude).  Degrees, times as in astro_times.
std::array<double, 8> astro_arguments(const astro_times& t, double hour, double longitude,
                                      int32_t ind_fix_perigee) {
  const double T = t.T, T2 = T * T;
  const double T0 = t.T0;
  const double tm = t.tcent_mid;
  std::array<double, 8> a{};
  const double s = 218.316656 + 481267.881342 * T - 0.00133 * T2 + 0.004 * std::cos((29.0 + 133.0 * tm) * deg2rad);
  const double h = 280.466449 + 36000.769822 * T + 0.0003036 * T2 + 0.0018 * std::cos((159.0 + 19.0 * tm) * deg2rad);
  a[1] = s;
  a[2] = h;
  a[3] = 83.353243 + 4069.013711 * T - 0.010324 * T2;
  a[4] = 234.955444 + 1934.136185 * T - 0.002076 * T2;
  a[5] = ind_fix_perigee > 0 ? 282.937348 : 282.937348 + 1.719533 * T + 0.0004597 * T2;
  a[6] = 248.1 + 32964.47 * T;
  a[7] = 81.5 + 22518.44 * T;
  a[0] = 280.4606184 + 36000.7700536 * T0 + 0.00038793 * T0 * T0 - 2.58e-8 * T0 * T0 * T0 - s + 15.0 * hour -
         longitude;
  return a;
}

void compute_arguments(const tide_settings& ts, phase_state& st, const phase_request& rq, double longitude) {
  const astro_times t = astro_times_of(rq.tcent_epoch, ts.nm_recursion, rq.tstep_recursion);
  astro_times t1 = t;  // one day later
  t1.T0 += 1.0 / days_per_century;
  t1.T += 1.0 / days_per_century;
  t1.tcent_mid += 1.0 / days_per_century;
  const auto a0 = astro_arguments(t, rq.thr_of_day, longitude, ts.ind_fix_perigee);
  const auto a1 = astro_arguments(t1, rq.thr_of_day + 24.0, longitude, ts.ind_fix_perigee);
  for (std::size_t i = 0; i < 8; ++i) {
    st.rate_astro[i] = a1[i] - a0[i];
    st.arg_astro[i] = ts.ind_listtides != 0 ? a0[i] : reduce_degrees(a0[i]);
  }
  st.tcent_mid = t.tcent_mid;
  st.thr_j2000 = t.T * hours_per_century;
}

void recompute_waves(run_context& ctx, const tide_settings& ts, wave_table& waves, phase_state& st,
                     const phase_request& rq) {
  const int32_t nr_kind = st.nr_kind;
  const geodetic_coefficients& gc = st.geo;
  const std::size_t ndkcor =
      std::min({ts.wdkcor.size(), ts.dkcor.size(), static_cast<std::size_t>(ndkcor_max)});
  const int32_t last = std::min({rq.nr_last_wave, waves.nmwaves, static_cast<int32_t>(st.records.size())});
  const bool take_phase0 = !st.phase0_taken;

  for (int32_t n = std::max(rq.nr_first_wave, 1); n <= last; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const wave_record& rec = st.records[i];
    const int32_t m = waves.iarg(n, 1);
    const int32_t d = waves.kdeg_waves[i];

    // 1. Amplitude of the observed quantity (a nominal 0.1 for waves
    // without a catalogue amplitude).
    double A = 0.1;
    if (rec.amplitude != 0.0 && d >= 2 && d <= 4 && m >= 0 && m <= d) A = (rec.amplitude + rec.rate * st.tcent_mid) * gc.geod_coef(d, m);

    // 2. Phase and speed.
    double phase = 0.0;
    double speed = waves.wangv_waves[i];
    if (waves.name_waves[i] == "A   " || d > 5) {
      phase = st.thr_j2000 * speed + rec.phase_offset;  // frequency-given waves keep their speed
    } else {
      phase = 90.0 * rec.kph;
      if (m >= 0 && m <= 4 && d >= 2 && d <= 4) phase += gc.geod_phase(d, m);
      double rate = 0.0;
      for (int32_t j = 1; j <= nm_arguments; ++j) {
        const int32_t k = waves.iarg(n, j);
        phase += k * st.arg_astro[static_cast<std::size_t>(j - 1)];
        rate += k * st.rate_astro[static_cast<std::size_t>(j - 1)];
      }
      speed = rate / 24.0;
      waves.wangv_waves[i] = speed;
      if (A < 0.0) {
        A = -A;
        phase = reduce_degrees(phase + 180.0);
      }
    }

    // 3., 4. Phase in [0,360); the first computation of the run keeps it as
    // the phase at the time origin.
    phase = reduce_degrees(phase);
    if (phase < 0.0) phase += 360.0;
    if (take_phase0) waves.phase0_waves[i] = static_cast<float>(phase);

    // 5. Rotation of one recursion step.
    const double step = speed * deg2rad * rq.tstep_recursion;
    waves.cr_waves[i] = static_cast<float>(std::cos(step));
    waves.sr_waves[i] = static_cast<float>(std::sin(step));

    // 6. Unit factor, and for diurnal degree-3 and degree-4 waves of gravity
    // and tilt the ratio of the degree-2 factor to the resonant factor.
    double F = fac_kind(nr_kind);
    if (m == 1 && (nr_kind == 1 || nr_kind == 2) &&
        ((d == 3 && ts.use_pot3 != 0 && ts.ind_pot3 <= 0) || (d == 4 && ts.use_pot4 != 0 && ts.ind_pot4 <= 0))) {
      double delta_res = 0.0;
      NMOLOD(delta_res, speed, nr_kind);
      if (IGELE(delta_res, 0.0) == 0)
        STG(ctx, "deltath:");  // continued: the wave keeps the factor without the ratio
      else
        F *= std::fabs(gc.delta_th2 / delta_res);
    }
    A *= F;

    // 7. A priori amplitude factor and phase of the first band holding the speed.
    if (ndkcor > 0 && d < 5) {
      bool in_band = false;
      for (std::size_t j = 0; j < ndkcor; ++j) {
        if (ts.wdkcor[j][0] <= speed && speed <= ts.wdkcor[j][1]) {
          const double factor = ts.dkcor[j][0];
          A = std::fabs(factor) > 1.0e-9 ? A / factor : 0.0;
          phase -= ts.dkcor[j][1];
          in_band = true;
          break;
        }
      }
      if (!in_band && ts.ind_theosig >= 1) A = 0.0;  // the theoretical signal counts the bands only
    }

    // 8. Cosine and sine terms, single precision.
    waves.amp_waves[i] = A;
    waves.ac_waves[i] = static_cast<float>(A * std::cos(phase * deg2rad));
    waves.as_waves[i] = static_cast<float>(A * std::sin(phase * deg2rad));

    // 9. Normalisation rotation (waves outside the table stay as they are).
    if (ts.ind_normalization > 0 && i < waves.rotgroup_of_wave.size()) {
      const int32_t g = waves.rotgroup_of_wave[i];
      if (g >= 1 && static_cast<std::size_t>(g) <= ts.rot_groups.size()) {
        const double r1 = ts.rot_groups[static_cast<std::size_t>(g - 1)][0];
        const double r2 = ts.rot_groups[static_cast<std::size_t>(g - 1)][1];
        const double ac = waves.ac_waves[i], as = waves.as_waves[i];
        waves.ac_waves[i] = static_cast<float>(ac * r1 + as * r2);
        waves.as_waves[i] = static_cast<float>(as * r1 - ac * r2);
      }
    }
  }
  if (take_phase0) st.phase0_taken = true;
}

namespace {

// The rotation of waves [begin, end): the four arrays never overlap, which
// lets the compiler take several waves per instruction.
void rotate_waves(float* __restrict ac, float* __restrict as, const float* __restrict cr,
                  const float* __restrict sr, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    // Rotation by speed x tstep, in double precision, stored in single.
    const double t = ac[i], s = as[i], c = cr[i], r = sr[i];
    ac[i] = static_cast<float>(t * c - s * r);
    as[i] = static_cast<float>(s * c + t * r);
  }
}

}  // namespace

void advance_waves(wave_table& waves, int32_t nr_first_wave, int32_t nr_last_wave) {
  const int32_t first = std::max(nr_first_wave, 1);
  const int32_t last = std::min(nr_last_wave, waves.nmwaves);
  if (last < first) return;
  rotate_waves(waves.ac_waves.data(), waves.as_waves.data(), waves.cr_waves.data(), waves.sr_waves.data(),
               static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last));
}

}  // namespace qor
