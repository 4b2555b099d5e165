// Reading speed of the data input on a generated marker-line file of one
// million records (one-minute data, two columns):
//   MarkerLineReader  the reader DATA_DAK (records, corrections, blocks, and
//                     qor_out.dat written in step), into the per-file arrays;
//   BareLoop          a loop that only splits the same file into lines and
//                     tokens and converts the numbers with std::from_chars;
//   QorOutLines       the qor_out.dat part of the reader's work alone;
//   LineReading       the shared line reading alone;
//   CacheRead         the binary cache of the same data read back.
// The reader should reach at least half the speed of the bare loop, and the
// cache read should take a small fraction of the reader's time.  The
// reader and QorOutLines make and write the qor_out.dat lines on a second
// thread: their "Time" is the wall time, their "CPU" that of both threads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data_input/data_cache.hpp"
#include "data_input/file_arrays.hpp"
#include "data_input/qor_out.hpp"
#include "data_input/reader_options.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/io.hpp"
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

void MarkerLineReader(benchmark::State& state) {
  bench_folder& b = folder();
  std::filesystem::current_path(b.path);
  const qor::reader_options opt = options();
  qor::file_arrays fa(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  for (auto _ : state) {
    std::istringstream keyboard;
    std::ostringstream console;
    qor::run_context ctx(keyboard, console);
    ctx.fname_out = std::string(80, ' ');
    ctx.nr_fname_pos = 1;
    double t_origin = qor::t_not_set;
    int32_t seed = 0;
    const int32_t unit = qor::OPEN(ctx, "inp", "minutes.dat ");
    qor::DATA_DAK(ctx, opt, unit, fa, t_origin, seed);
    ctx.close_all();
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
    ctx.fname_out = std::string(80, ' ');
    qor::file_arrays fa(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
    double t_origin = qor::t_not_set;
    int32_t seed = 0;
    const int32_t unit = qor::OPEN(ctx, "inp", "minutes.dat ");
    qor::DATA_DAK(ctx, opt, unit, fa, t_origin, seed);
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

}  // namespace

// The reader writes qor_out.dat on a second thread: its time is the wall
// time, its CPU time that of the whole process.
BENCHMARK(MarkerLineReader)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(QorOutLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(LineReading)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheRead)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
