// The options of a run: the options record handed to the data input, the
// common options read directly by the later stages, and the station table.
//
// Index conventions.  A table that the program counts from 1 is held in a
// std::array counted from 0: element k of freq_bands is freq_bands[k - 1].
// A table that the program counts from 0 (variants_grouping, thr_jumps,
// weights_freq, weights_noise, nr_regr_groups, w_sigma_param, the prediction
// arrays) keeps its index.  Tables of two or three dimensions have accessors
// that take the program's indices (1-based, in the program's order), e.g.
// rec.channel(s, f) is the data column of channel slot s of data file f.
// Texts are blank-padded std::strings of their fixed length.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

// Fixed sizes of the option tables.
namespace opt_limits {
inline constexpr int files = 20;              // selected data files
inline constexpr int channel_slots = 6;       // analysed channel + regression (MCH) channels
inline constexpr int elim_intervals = 20;     // eliminated intervals per data file
inline constexpr int bands = 48;              // filter frequencies
inline constexpr int comment_lines = 20;
inline constexpr int groups_norm = 10;
inline constexpr int artif_waves = 20;        // added test waves
inline constexpr int data_columns = 10;       // factor_channels, channel_units
inline constexpr int combination = 11;        // channel_combination
inline constexpr int weights = 100;           // weights_freq/weights_noise run 0..100
inline constexpr int corr_waves = 80;
inline constexpr int tide_names = 50;
inline constexpr int dkcor_bands = 70;
inline constexpr int regr_segments = 40;      // thr_regr_segments
inline constexpr int regr_segment_dates = 39; // dates an option may add (the analysis appends one)
inline constexpr int equal_segments = 100;
inline constexpr int regr_groups = 12;
inline constexpr int added_groups = 150;
inline constexpr int zfreq = 20;
inline constexpr int jumps = 20;
inline constexpr int z_channels = 6;
inline constexpr int z_channel_names = 10;
inline constexpr int control_words = 200;
inline constexpr int data_per_series = 20000000;  // nmdata_max: 20 files of the readers' 1,000,000 data
inline constexpr int iterations = 99;             // nm_iter: residual files residfn_00 .. residfn_99
}  // namespace opt_limits

// Per data file: longitude (stored negated), latitude, height in metres,
// gravity in gal (0: computed by the geodetic coefficients and written back),
// azimuth in degrees, data kind 1..8 (GRAV TILT TILT EXTH ZZZZ ZZZZ VEXT OCEA).
struct station_table {
  static constexpr int longitude = 1, latitude = 2, height = 3, gravity = 4, azimuth = 5, kind = 6;
  // The four-character names of the data kinds 1 to 8, in order.
  static constexpr const char* kind_names = "GRAVTILTTILTEXTHZZZZZZZZVEXTOCEA";
  std::array<std::array<double, 6>, opt_limits::files> rows{};
  // (f, col): data file f = 1..20, column col = 1..6.
  double& operator()(int f, int col) { return rows[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(col - 1)]; }
  double operator()(int f, int col) const { return rows[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(col - 1)]; }
};

// The ordered option values that the option reader hands to the data input
// (fields 1 to 74, in argument order).
struct options_record {
  station_table station;                                   //  1 per data file (152-157)
  int32_t nmdata_max = 60000;                              //  2 data per file (3)
  std::string data_name8 = std::string(8, ' ');            //  3 record name (main program)
  std::array<int32_t, opt_limits::groups_norm> nr_groups_norm{};  //  4 (104)
  int32_t tvseg_step = 0;                                  //  5 days, then windows (122, derived)
  int32_t tvseg_length = 0;                                //  6 days, then windows (121, derived)
  std::array<int32_t, 7> variants_grouping{-1, -1, 2, 2, 2, 0, 0};  //  7 (0:6): LP, D/SD, TD, QD, HF, POT3, POT4 (61-67)
  int32_t norm_zfilt = 0;                                  //  8 (143)
  std::array<std::string, opt_limits::comment_lines> comment_lines;  //  9 text80 (151)
  int32_t nm_comment_lines = 0;                            // 10 (151)
  int32_t nr_species_max = 999;                            // 11 (107, derived)
  int32_t twindow = 24;                                    // 12 window length, hours (41)
  int32_t twindow_shift = 24;                              // 13 window step, hours (41)
  int32_t nm_win_block = 0;                                // 14
  int32_t nmblocks_max = 2010;                             // 15 (9)
  int32_t power_drift = 0;                                 // 16 (42)
  int32_t nm_inp_columns = 2;                              // 17 values per data line (4)
  int32_t nm_channels = 1;                                 // 18 channel slots in use (81, derived)
  // 19 channel_table(s, f): data column of slot s of file f; row 1 = 1.
  std::array<std::array<int32_t, opt_limits::channel_slots>, opt_limits::files> channel_table{};
  int32_t ind_regression = 0;                              // 20 (82, derived)
  int32_t ind_filt_inversion = 0;                          // 21 (47, 48)
  int32_t ind_lp_estimated = 0;                            // 22
  double tstep_min = 60.0;                                 // 23 sampling interval, minutes (10)
  double stepnogap = 60.0;                                 // 24 largest step without gap, minutes (10)
  int32_t nr_decimals_out = 5;                             // 25 (110)
  int32_t ind_fix_perigee = 0;                             // 26
  int32_t nm_recursion = 100;                              // 27
  int32_t ind_listtides = 0;                               // 28 (119); also a common option: this is the one variable
  int32_t nm_iter = 0;                                     // 29 (26)
  int32_t nhour_step = 0;                                  // 30 (25)
  std::string data_format_word = "DAK       ";             // 31 text10 (2)
  int32_t opt_a35 = 0;                                     // 32 data-residual output (112, 113)
  // 33 elim_intervals(1:2, k, f): start, end of interval k of file f, hours
  // (absolute or relative encoding).
  std::array<std::array<std::array<double, 2>, opt_limits::elim_intervals>, opt_limits::files> elim_intervals{};
  std::array<int32_t, opt_limits::files> nm_elim_intervals{};  // 34 (21, 22, 23, 116)
  int32_t nrfist_theosig = 3;                              // 35 (136)
  int32_t ind_filt_reuse = 2;                              // 36 (10)
  int32_t use_pot3 = 1;                                    // 37 (131)
  int32_t use_pot4 = 1;                                    // 38 (132)
  int32_t nr_badint_level = 0;                             // 39 (28)
  std::array<double, opt_limits::files> factor_file{};     // 40 (84), 1.0 each from the option reader's start
  int32_t ind_interval_weights = 0;                        // 41 (12, 114)
  int32_t ind_theosig = 0;                                 // 42 (16, 111, 136); also a common option: this is the one variable
  int32_t nlag_channel2 = 0;                               // 43 (85)
  double prob_thinning = 0.0;                              // 44 (15)
  std::array<double, opt_limits::bands> freq_bands{15.0};  // 45 deg/h (43-46, derived)
  int32_t nmomegas = 0;                                    // 46 (43, 46, derived)
  int32_t nmomegas_design = 0;                             // 47 (derived)
  int32_t use_b_waves = 0;                                 // 48
  int32_t use_ju_ve_waves = 0;                             // 49
  std::array<double, 3> nontidal_interval{};               // 50 deg/h (137)
  int32_t opt_a54 = 1;                                     // 51 theoretical amplitude of a group (108)
  double thr_select_max = 1.0e10;                          // 52 lower bound of the dropped values (11)
  double thr_select_min = -1.0e10;                         // 53 upper bound of the dropped values (11)
  std::array<double, opt_limits::artif_waves> wangv_artif_w{};   // 54 deg/h (14)
  std::array<double, opt_limits::artif_waves> amplit_artif_w{};  // 55 (14)
  int32_t nm_artif_w = 0;                                  // 56 (14)
  std::array<std::string, opt_limits::data_columns> channel_units;  // 57 text20 (8)
  int32_t ind_normalization = 0;                           // 58 (103)
  int32_t ind_weights_mode = 0;                            // 59 (12, 13)
  int32_t nm_files = 1;                                    // 60 (main program)
  std::array<std::string, opt_limits::files> data_files;   // 61 text80 (main program)
  std::vector<std::array<double, 2>> abs_grav_obs;         // 62 (2, rows): epoch, value*1e9 (16)
  int32_t nm_abs_grav_rows = 0;                            // 63 (16)
  int32_t nm_abs_grav_obs = 0;                             // 64 (16)
  std::array<double, opt_limits::data_columns> factor_channels{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};  // 65 (6)
  std::array<double, opt_limits::combination> channel_combination{};  // 66 (7)
  std::array<double, 5> w_sigma_param{};                   // 67 (0:4) (118)
  int32_t nm_w_sigma_param = 0;                            // 68 (118)
  int32_t opt_a74 = 0;                                     // 69 drift estimates only (113)
  int32_t opt_a75 = 0;                                     // 70 overlap correction of the MSD ratios (41)
  int32_t ind_print_unknowns = 0;                          // 71
  std::vector<double> pred_values;                         // 72 (0:nsteps_pred) (135)
  std::vector<double> pred_epochs;                         // 73 (0:nsteps_pred) (135)
  int32_t nsteps_pred = 0;                                 // 74 (135)

  options_record();

  int32_t& channel(int s, int f) { return channel_table[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(s - 1)]; }
  int32_t channel(int s, int f) const { return channel_table[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(s - 1)]; }
  // elim(j, k, f): j = 1 start, 2 end of interval k of file f.
  double& elim(int j, int k, int f) {
    return elim_intervals[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)];
  }
  double elim(int j, int k, int f) const {
    return elim_intervals[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)];
  }
};

// Option values kept in shared areas and read directly by the data input,
// the analysis and the results.
struct common_options {
  double t_origin = -9.0e9;  // reference epoch, hours; -9.0e9 until set (1; else the first datum)
  int32_t ind_freq_weights = 0;                                     // (13)
  std::array<double, opt_limits::weights + 1> weights_freq;         // (0:100), 1.0 each
  std::array<double, opt_limits::weights + 1> weights_noise;        // (0:100), 1.0 each (49, residuals)
  int32_t ind_weight_noise = 0;                                     // (49)
  std::array<int32_t, 4> moving_elim{};                             // (24)
  int32_t nm_int_dist = 0, nm_resid_omit = 0;                       // (101)
  double thr_pred1 = 0.0, thr_pred2 = 0.0;                          // prediction interval, hours (116)
  double cpd_pred_min = 0.0, cpd_pred_max = 9999.0;                 // cycles per day (117)
  int32_t ind_pred_single = 0;                                      // (116)
  std::string title_text = std::string(60, ' ');                    // text60 (115)
  std::array<std::string, opt_limits::corr_waves> corr_wave_names;  // text4 (133)
  std::array<std::array<float, 2>, opt_limits::corr_waves> corr_wave_values{};  // (2, 80) (133)
  int32_t nm_corr_waves = 0;                                        // (133)
  std::array<std::string, opt_limits::tide_names> tide_names;       // text4: O1 K1 N2 M2 S2 M3 (102)
  int32_t nm_tide_names = -6;                                       // -6: the six start names (102, derived)
  // compare_table(k, q, j): tide name k, q = 1 delta, 2 kappa, 3 amplitude,
  // j = 1 value, 2 its MSD (105, 106).
  std::array<std::array<std::array<float, 2>, 3>, opt_limits::tide_names> compare_table{};
  // compare_given(k): a row of the tables gave name k its values; the other
  // names have no comparison value (their places in the table hold 0).
  std::array<bool, opt_limits::tide_names> compare_given{};
  int32_t nm_compare_own = 0, nm_compare_ref = 0;                   // (105, 106)
  double threshold_level = 3.0;                                     // (27)
  int32_t main_elimin_1 = 1, main_elimin_2 = 2;                     // (26)
  // wdkcor(1:2, n): band n of the a priori corrections (lower, upper, deg/h);
  // dkcor(1:2, n): its factor and phase in degrees (134, 136).
  std::array<std::array<double, 2>, opt_limits::dkcor_bands> wdkcor{};
  std::array<std::array<double, 2>, opt_limits::dkcor_bands> dkcor{};
  int32_t ndkcor = 0;
  int32_t ind_filt_output = 0;                                      // (109)
  double wangv_cat_min = -1.0, wangv_cat_max = 9999.0;              // deg/h (139)
  std::array<double, opt_limits::regr_segments> thr_regr_segments{}; // (86)
  int32_t mode_regr_segments = 0;                                   // (82, 83, 86, 87, 89, 90)
  std::array<int32_t, opt_limits::regr_groups + 1> nr_regr_groups{}; // (0:12): 0 the count of dates/segments
  std::array<int32_t, opt_limits::regr_groups> regr_group_first{};  // (89, 90)
  std::array<int32_t, opt_limits::regr_groups> regr_group_last{};   // (89, 90)
  int32_t opt_c88 = 1;                                              // (88)
  std::array<double, opt_limits::added_groups> wangv_added_groups{};  // deg/h (69)
  std::array<std::string, opt_limits::added_groups> name_added_groups;  // text4 (69)
  int32_t nm_added_groups = 0;                                      // (69; the catalogue adds compound waves)
  int32_t nr_species_shallow_min = -1, nr_species_shallow_max = -1; // (68, 135)
  std::array<double, opt_limits::zfreq> wangv_zfreq{};              // deg/h (144)
  int32_t nm_zfreq = 0;                                             // (144)
  std::array<double, opt_limits::jumps + 2> thr_jumps{};            // (0:21) (142, 23)
  int32_t nmjumps_2 = 0;                                            // (142)
  int32_t nm_zpolyn = 0;                                            // (141, derived)
  bool zpolyn_given = false;  // (141): the degree of the zero line is the user's, kept by the analysis
  int32_t ind_z = 0;                                                // (141, 142, 144, derived)
  int32_t nm_z_channels = 0;                                        // (146): largest count over the files
  // z_channel_table(n, f): data column of Z channel n of file f (146).
  std::array<std::array<int32_t, opt_limits::z_channels>, opt_limits::files> z_channel_table{};
  std::array<std::string, opt_limits::z_channel_names> z_channel_names;  // text10 (146)
  std::array<int32_t, opt_limits::z_channels> nlag_z_channels{};    // lag in samples (146)
  int32_t nm_zpol_segments = 1, nm_zfreq_segments = 1;              // (142, 145, derived)
  int32_t ind_z_in_data = 0;                                        // (81, 146)

  common_options();

  int32_t& z_channel(int n, int f) { return z_channel_table[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(n - 1)]; }
  int32_t z_channel(int n, int f) const { return z_channel_table[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(n - 1)]; }
};

// Everything the option reader keeps while it reads the option files: the
// two records, the main program's selection, the control-word list and the
// values that only the option handlers and the derived settings use.
struct option_state {
  options_record rec;
  common_options com;

  // The selection of the main program (nm_files, data_files and data_name8
  // are fields of rec).
  std::array<std::string, opt_limits::files> control_files;      // text80, in the order typed
  std::array<std::string, opt_limits::files> outfolder_b_files;  // text80, output folder (b) per entry
  int32_t input_controld = 0;  // source switch of the control-word list (set back to 0)
  int32_t ind_new_ext = 0;     // 1: the data files were given the extension ".new"

  // The control-word list: word k (65 characters, upper case, up to its
  // colon) selects option code code_table[k - 1].
  std::array<std::string, opt_limits::control_words> word_table;
  std::array<int32_t, opt_limits::control_words> code_table{};
  int32_t nmoptions = 0;

  // Values used only by the handlers and the derived settings.
  double band_width = 15.0;   // deg/h (44)
  double band_upper = 90.0;   // deg/h (45)
  int32_t ind_tv_options = 0; // 1 time-variation segments (121), 2 non-tidal interval (137)
  int32_t nm_regr_group_lines = 0;  // regression groups of bands given so far (89, 90)
  // The option line of each Z frequency, "file, line n: >Z-FREQUENCY: x"
  // with x as typed (144), for the checks after the last option file.
  std::array<std::string, opt_limits::zfreq> zfreq_lines;
  // Channel slots and Z channels are numbered per data file; rec.nm_channels
  // and com.nm_z_channels are the largest of these counts.
  std::array<int32_t, opt_limits::files> nm_channels_file;
  std::array<int32_t, opt_limits::files> nm_z_channels_file{};

  // State of the table readers (absolute gravity, comparison tables).
  double stand_dev_WN = 0.0;
  double deg_fr_ET = 0.0;
  std::array<double, 5> noise_levels{};
  bool compare_regr_rows = false;  // a "regr.coeff." line switched the comparison reading to regression rows

  option_state();
};

// Start values: those of the program start and those the option reader sets
// before it reads the first option line.
inline options_record::options_record() {
  for (auto& t : comment_lines) t = std::string(80, ' ');
  for (auto& t : channel_units) t = "data units          ";
  for (auto& t : data_files) t = std::string(80, ' ');
  for (auto& row : channel_table) row[0] = 1;
  for (auto& x : factor_file) x = 1.0;
  for (auto& row : station.rows) row[station_table::kind - 1] = 1.0;
}

inline common_options::common_options() {
  weights_freq.fill(1.0);
  weights_noise.fill(1.0);
  for (auto& t : corr_wave_names) t = "    ";
  const char* start_names[6] = {"O1  ", "K1  ", "N2  ", "M2  ", "S2  ", "M3  "};
  for (std::size_t k = 0; k < tide_names.size(); ++k) tide_names[k] = k < 6 ? start_names[k] : "    ";
  for (auto& t : name_added_groups) t = "    ";
  for (auto& t : z_channel_names) t = std::string(10, ' ');
}

inline option_state::option_state() {
  for (auto& t : control_files) t = std::string(80, ' ');
  for (auto& t : outfolder_b_files) t = std::string(80, ' ');
  for (auto& t : word_table) t = std::string(65, ' ');
  nm_channels_file.fill(1);
}

// The control word of the option code `code` as the control-word list of
// the run holds it (upper case, with its colon), for messages about an
// option value; "option code N:" when the list has no word for the code.
inline std::string control_word_of(const option_state& st, int32_t code) {
  for (int32_t k = 0; k < st.nmoptions && k < static_cast<int32_t>(st.code_table.size()); ++k) {
    if (st.code_table[static_cast<std::size_t>(k)] != code) continue;
    const std::string& w = st.word_table[static_cast<std::size_t>(k)];
    const std::size_t colon = w.find(':');
    const std::size_t begin = w.find_first_not_of(' ');
    if (begin != std::string::npos && colon != std::string::npos && colon >= begin)
      return w.substr(begin, colon - begin + 1);
  }
  return "option code " + std::to_string(code) + ":";
}

}  // namespace qor
