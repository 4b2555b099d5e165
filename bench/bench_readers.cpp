// Reading speed of the data input on a generated marker-line file of one
// million records (one-minute data, two columns):
//   MarkerLineReader  the reader DATA_DAK (records, corrections, blocks, and
//                     qor_out.dat written in step), into the per-file arrays;
//   BareLoop          a loop that only splits the same file into lines and
//                     tokens and converts the numbers with std::from_chars;
//   QorOutLines       the qor_out.dat part of the reader's work alone;
//   LineReading       the shared line reading alone;
//   CacheRead         the binary cache of the same data read back;
//   CacheWrite        the cache of the same data written, with a data
//                     dimension of 5,300,000;
//   TenYearsFromCaches  the data input of ten years of one-minute data
//                     (5,259,600 data) from the caches of six files of
//                     876,600 data each, as the run that analyses them
//                     together reads them: DATA_INP into the data series.
//                     Its counter peak_over_series is the peak of the
//                     resident memory during the data input over the
//                     bytes of the series arrays;
//   PlainReadOfCaches the same bytes of the six caches read plainly into
//                     one new buffer, the yardstick of TenYearsFromCaches.
// The reader should reach at least half the speed of the bare loop, the
// cache read should take a small fraction of the reader's time, writing
// the cache should take no longer than the reader, and the data input
// from the caches should stay within 1.5 times the plain read of their
// bytes, its peak memory within 1.2 times the series arrays.  The reader
// and QorOutLines make and write the qor_out.dat lines on a second thread:
// their "Time" is the wall time, their "CPU" that of both threads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data_input/data_cache.hpp"
#include "data_input/data_inp.hpp"
#include "data_input/file_arrays.hpp"
#include "data_input/qor_out.hpp"
#include "data_input/reader_options.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/io.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace {

constexpr int nm_records = 1000000;

// The working folder of the benchmark with the generated file, made once.
struct bench_folder {
  std::filesystem::path path;
  std::filesystem::path data;
  bench_folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
    data = path / "minutes.dat";
    std::FILE* f = std::fopen(data.c_str(), "wb");
    std::fputs("generated one-minute record, two channels\nC*********************\n", f);
    std::fputs("                      1.0       1.0       0.0\n", f);
    qor::idate6_t d{};
    const double t0 = 911640.0;  // 2004-01-01 00:00
    for (int k = 0; k < nm_records; ++k) {
      double t = t0 + static_cast<double>(k) / 60.0;
      qor::DATEPOCH(-1, d, t);
      const long long kk = k;
      const double v1 = 1000.0 + 0.001 * static_cast<double>((kk * 7919) % 100000);
      const double v2 = -50.0 + 0.01 * static_cast<double>((kk * 104729) % 10000);
      std::fprintf(f, "%04d%02d%02d %02d%02d%02d%10.3f%10.3f\n", d[0], d[1], d[2], d[3], d[4], d[5], v1, v2);
    }
    std::fputs("88888888\n", f);
    std::fclose(f);
  }
  ~bench_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

bench_folder& folder() {
  static bench_folder b;
  return b;
}

qor::reader_options options() {
  qor::reader_options o;
  o.nmdata_max = nm_records + 1;  // the one-million cap ends the file, without the limit question
  o.nm_inp_columns = 2;
  o.stepnogap = 1.0;
  o.nmblocks_max = 10;
  return o;
}

// The generated file read by the marker-line reader into `fa` (qor_out.dat
// written beside it), its units closed after.
void read_minutes(qor::run_context& ctx, const qor::reader_options& opt, qor::file_arrays& fa) {
  ctx.fname_out = std::string(80, ' ');
  ctx.nr_fname_pos = 1;
  double t_origin = qor::t_not_set;
  int32_t seed = 0;
  const int32_t unit = qor::OPEN(ctx, "inp", "minutes.dat ");
  qor::DATA_DAK(ctx, opt, unit, fa, t_origin, seed);
  ctx.close_all();
}

void MarkerLineReader(benchmark::State& state) {
  bench_folder& b = folder();
  std::filesystem::current_path(b.path);
  const qor::reader_options opt = options();
  qor::file_arrays fa(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  for (auto _ : state) {
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    read_minutes(ctx, opt, fa);
    if (fa.nmdata_file != nm_records) state.SkipWithError("not every record was read");
  }
  state.SetItemsProcessed(state.iterations() * nm_records);
}

void BareLoop(benchmark::State& state) {
  bench_folder& b = folder();
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    std::FILE* f = std::fopen(b.data.c_str(), "rb");
    double sum = 0.0;
    long numbers = 0;
    std::string carry;
    std::size_t got = 0;
    auto split_line = [&](const char* p, const char* e) {
      while (p < e) {
        while (p < e && *p == ' ') ++p;
        const char* q = p;
        while (q < e && *q != ' ') ++q;
        if (q > p) {
          double v = 0.0;
          if (std::from_chars(p, q, v).ec == std::errc()) {
            sum += v;
            ++numbers;
          }
        }
        p = q;
      }
    };
    while ((got = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
      const char* p = buf.data();
      const char* end = p + got;
      while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!nl) {
          carry.append(p, end);
          break;
        }
        if (!carry.empty()) {
          carry.append(p, nl);
          split_line(carry.data(), carry.data() + carry.size());
          carry.clear();
        } else {
          split_line(p, nl);
        }
        p = nl + 1;
      }
    }
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(numbers);
  }
  state.SetItemsProcessed(state.iterations() * nm_records);
}

// The part of the reader's work that writes qor_out.dat: for each datum its
// hours, days and decimal year (the kept-day shortcut of the reader) and
// the data line, gathered in blocks onto a unit.
void QorOutLines(benchmark::State& state) {
  bench_folder& b = folder();
  std::filesystem::current_path(b.path);
  const std::string date_text = "20040101 000000";
  for (auto _ : state) {
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    const int32_t unit = qor::OPEN(ctx, "out", "lines.dat ");
    qor::qor_out_lines lines(ctx, unit, 2);
    for (int k = 0; k < nm_records; ++k) {
      const double t = 911640.0 + static_cast<double>(k) / 60.0;
      const double values[] = {1000.0 + 0.001 * (k % 100000), -50.0 + 0.01 * (k % 10000)};
      lines.add(date_text, values, 911640.0, t);
    }
    lines.flush();
    ctx.close_all();
  }
  state.SetItemsProcessed(state.iterations() * nm_records);
}

// The shared line reading alone: every line of the file through the unit.
void LineReading(benchmark::State& state) {
  bench_folder& b = folder();
  std::filesystem::current_path(b.path);
  for (auto _ : state) {
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    const int32_t unit = qor::OPEN(ctx, "inp", "minutes.dat ");
    std::string line;
    std::size_t chars = 0;
    while (qor::read_record(ctx, unit, line)) chars += line.size();
    benchmark::DoNotOptimize(chars);
    ctx.close_all();
  }
  state.SetItemsProcessed(state.iterations() * nm_records);
}

void CacheRead(benchmark::State& state) {
  bench_folder& b = folder();
  std::filesystem::current_path(b.path);
  const qor::reader_options opt = options();
  {
    // The cache of the data, written once.
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    qor::file_arrays fa(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
    read_minutes(ctx, opt, fa);
    std::filesystem::remove("minutes.unf");
    const int32_t cache = qor::OPEN(ctx, "out", "minutes.unf ");
    qor::WRITE_CACHE(ctx, cache, fa, 2);
    ctx.close_all();
  }
  for (auto _ : state) {
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    qor::file_arrays fa;
    const int32_t unit = qor::OPEN(ctx, "inp", "minutes.unf ");
    qor::READ_CACHE(ctx, unit, fa);
    ctx.close_all();
    if (fa.nmdata_file != nm_records) state.SkipWithError("the cache does not hold every record");
  }
  state.SetItemsProcessed(state.iterations() * nm_records);
}

// The cache of the 1,000,000 records written, with a data dimension
// (nmdata_max) of 5,300,000 as a run over ten years of minutes has it: the
// cache takes the data count of the file, so its size and its time are
// those of the data.  Its yardstick is the text reading of the same
// records (MarkerLineReader): writing should be no slower.
void CacheWrite(benchmark::State& state) {
  bench_folder& b = folder();
  std::filesystem::current_path(b.path);
  qor::reader_options opt = options();
  opt.nmdata_max = 5300000;
  std::istringstream keyboard;
  std::ostringstream console;
  qor::run_context ctx(keyboard, console);
  qor::file_arrays fa(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  read_minutes(ctx, opt, fa);
  if (fa.nmdata_file != nm_records) state.SkipWithError("not every record was read");
  for (auto _ : state) {
    std::filesystem::remove("written.unf");
    const int32_t cache = qor::OPEN(ctx, "out", "written.unf ");
    qor::WRITE_CACHE(ctx, cache, fa, 2);
    ctx.close_all();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("written.unf"));
  state.SetItemsProcessed(state.iterations() * nm_records);
}

// Six caches of 876,600 one-minute data (two columns) in a folder of their
// own, written once by the program's cache writer from arrays filled here.
constexpr int nm_parts = 6;
constexpr int32_t nm_part_data = 876600;

struct cache_folder {
  std::filesystem::path path;
  std::vector<std::string> caches;
  cache_folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    const double t0 = 911640.0;  // 2004-01-01 00:00
    for (int f = 0; f < nm_parts; ++f) {
      qor::file_arrays fa(nm_part_data, 2, 10);
      for (int32_t i = 1; i <= nm_part_data; ++i) {
        const long long k = static_cast<long long>(f) * nm_part_data + i - 1;
        fa.thr(i) = t0 + static_cast<double>(k) / 60.0;
        // Values that jump about: a step of 7919 in 100000 would make ramps
        // of 12 and 13 data, which the data input tells as filled stretches.
        fa.value(i, 1) = 1000.0 + 0.001 * static_cast<double>((k * 35761) % 100000);
        fa.value(i, 2) = -50.0 + 0.01 * static_cast<double>((k * 104729) % 10000);
      }
      fa.nmdata_file = nm_part_data;
      fa.nmblocks_file = 1;
      fa.block(1, 1) = 1;
      fa.block(2, 1) = nm_part_data;
      const std::string name = (path / ("part" + std::to_string(f + 1) + ".unf")).string();
      const int32_t unit = qor::OPEN(ctx, "out", name + " ");
      qor::WRITE_CACHE(ctx, unit, fa, 2);
      caches.push_back(name);
    }
    ctx.close_all();
  }
  ~cache_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

cache_folder& caches() {
  static cache_folder c;
  return c;
}

// The resident memory of the process in bytes: the field of
// /proc/self/status named `key` ("VmRSS:", "VmHWM:"), 0 where it is not told.
double resident_bytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  double kb = 0.0;
  while (status >> word)
    if (word == key) {
      status >> kb;
      break;
    }
  return kb * 1024.0;
}

void TenYearsFromCaches(benchmark::State& state) {
  cache_folder& c = caches();
  std::filesystem::current_path(c.path);
  int64_t data = 0;
  double peak_over_series = 0.0;
  for (auto _ : state) {
    // The peak of the resident memory counted from here (writing 5 to
    // clear_refs sets the high-water mark to the present resident size).
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = resident_bytes("VmRSS:");
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    qor::open_run_log(ctx, "run.dat ");
    ctx.fname_out = std::string(80, ' ');
    ctx.nr_fname_pos = 1;
    qor::option_state st;
    st.rec.nm_files = nm_parts;
    for (int f = 0; f < nm_parts; ++f)
      st.rec.data_files[static_cast<std::size_t>(f)] = "part" + std::to_string(f + 1) + ".dat" + std::string(71, ' ');
    st.rec.nmdata_max = 5300000;
    st.rec.tstep_min = 1.0;
    st.rec.stepnogap = 1.0;
    qor::data_series ds = qor::DATA_INP(ctx, st);
    data = ds.nmdata_all;
    benchmark::DoNotOptimize(ds.yobs.data());
    // The peak of the data input beside the arrays of the series.
    const double series = static_cast<double>(ds.yobs.size() * sizeof(float) + ds.thr_data.size() * sizeof(double) +
                                              ds.itime_corr.size() * sizeof(int32_t) + ds.zobs.size() * sizeof(float));
    peak_over_series = (resident_bytes("VmHWM:") - before) / series;
    ctx.close_all();
  }
  state.counters["peak_over_series"] = peak_over_series;
  if (data != static_cast<int64_t>(nm_parts) * nm_part_data) state.SkipWithError("not every datum was merged");
  state.SetItemsProcessed(state.iterations() * nm_parts * nm_part_data);
}

void PlainReadOfCaches(benchmark::State& state) {
  cache_folder& c = caches();
  std::size_t bytes = 0;
  for (const std::string& name : c.caches) bytes += std::filesystem::file_size(name);
  for (auto _ : state) {
    // Fresh memory every time, as every run of the program has it: the
    // pages come in as the bytes are read into them.
    const std::unique_ptr<char[]> buf(new char[bytes]);
    std::size_t at = 0;
    for (const std::string& name : c.caches) {
      std::FILE* f = std::fopen(name.c_str(), "rb");
      std::size_t got = 0;
      while ((got = std::fread(buf.get() + at, 1, bytes - at, f)) > 0) at += got;
      std::fclose(f);
    }
    benchmark::DoNotOptimize(buf.get());
    if (at != bytes) state.SkipWithError("a cache was read short");
  }
  state.SetItemsProcessed(state.iterations() * nm_parts * nm_part_data);
}

}  // namespace

// The reader writes qor_out.dat on a second thread: its time is the wall
// time, its CPU time that of the whole process.
BENCHMARK(MarkerLineReader)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(QorOutLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(LineReading)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheRead)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
// The data input from the caches and its yardstick, in turn.
BENCHMARK(TenYearsFromCaches)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PlainReadOfCaches)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

BENCHMARK_MAIN();
