// Speed of the format engine on a typical data line, against one snprintf
// call that writes the same line.
//
// The line is a native data record: date and time, three channels and a
// fourth, wider one, "(i4,2i2.2,i3.2,2i2.2,3f10.3,f12.3)".  The values change
// from one iteration to the next so that neither side writes a constant.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "shared/format.hpp"

namespace {

constexpr const char* data_line = "(i4,2i2.2,i3.2,2i2.2,3f10.3,f12.3)";

void BM_engine_data_line(benchmark::State& state) {
  const qor::fmt::format f(data_line);
  std::string out;
  out.reserve(128);
  int k = 0;
  for (auto _ : state) {
    ++k;
    const double x = 981.123456 + 0.001 * (k & 1023);
    const qor::fmt::item items[] = {2004, 1 + (k & 7), 2, 3, k % 60, 0, x, -12.5 - x * 1e-3,
                                    3.75 * (k & 15), 12345.678 + x};
    out.clear();
    qor::fmt::write(out, f, items);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(out.substr(0, out.size() - 1));
}
BENCHMARK(BM_engine_data_line);

void BM_snprintf_data_line(benchmark::State& state) {
  char buf[128];
  int k = 0;
  for (auto _ : state) {
    ++k;
    const double x = 981.123456 + 0.001 * (k & 1023);
    const int n = std::snprintf(buf, sizeof buf, "%4d%02d%02d%3.2d%02d%02d%10.3f%10.3f%10.3f%12.3f\n",
                                2004, 1 + (k & 7), 2, 3, k % 60, 0, x, -12.5 - x * 1e-3,
                                3.75 * (k & 15), 12345.678 + x);
    benchmark::DoNotOptimize(buf);
    benchmark::DoNotOptimize(n);
  }
  state.SetLabel(std::string(buf, 55));
}
BENCHMARK(BM_snprintf_data_line);

// Parsing the format text, which callers do once per layout.
void BM_parse_data_line(benchmark::State& state) {
  for (auto _ : state) {
    qor::fmt::format f(data_line);
    benchmark::DoNotOptimize(&f);
  }
}
BENCHMARK(BM_parse_data_line);

// Reading the date and one value of a marker-format record.
void BM_read_marker_record(benchmark::State& state) {
  const qor::fmt::format date("(8X,I4,5(1X,I2))");
  const qor::fmt::format value("(32X,F10.0)");
  const std::string record = "        2004 01 02 03 04 05           981.1234";
  std::int32_t d[6];
  double v = 0;
  const qor::fmt::target td[] = {&d[0], &d[1], &d[2], &d[3], &d[4], &d[5]};
  const qor::fmt::target tv[] = {&v};
  for (auto _ : state) {
    qor::fmt::read(date, record, td);
    qor::fmt::read(value, record, tv);
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_read_marker_record);

}  // namespace

BENCHMARK_MAIN();
