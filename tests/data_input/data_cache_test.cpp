// The binary cache of a data file: its name, its two records and the
// refusal of a cache that does not match.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "data_input/data_cache.hpp"
#include "shared/errors.hpp"
#include "shared/text.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::logged_run;

TEST(CacheName, ExtensionOfTheFileNamePart) {
  struct row {
    const char* data;
    const char* cache;
    int32_t p;
  };
  const row rows[] = {
      {"c:\\tide\\stat1.dat", "c:\\tide\\stat1.unf", 14},
      {"stat1.data", "stat1.unf", 6},
      {"c:\\run.2\\stat1.dat", "c:\\run.2\\stat1.unf", 15},
      {"..\\d\\a.dat", "..\\d\\a.unf", 7},
      {".\\a.dat", ".\\a.unf", 4},
      {"c:\\tide\\stat1", "c:\\tide\\stat1.unf", 14},
      {".\\run.2\\noext", ".\\run.2\\noext.unf", 14},
      {"data/x.dat", "data/x.unf", 7},
      {"x.dat  trailing words", "x.unf", 2},
  };
  for (const auto& r : rows) {
    const cache_name_result c = CACHE_NAME(pad(r.data, 80));
    EXPECT_EQ(std::string(name_before_blank(c.name)), r.cache) << r.data;
    EXPECT_EQ(c.name.size(), 80u);
    EXPECT_EQ(c.p, r.p) << r.data;
    EXPECT_TRUE(c.fits);
  }
  EXPECT_FALSE(CACHE_NAME(std::string(77, 'a')).fits);  // 77 + ".unf" leaves no closing blank
}

// The arrays that cache_records.f90 writes.
file_arrays fortran_arrays() {
  file_arrays fa(3, 2, 2);
  fa.value(1, 1) = 1.5;
  fa.value(2, 1) = -2.25;
  fa.value(1, 2) = 10.0;
  fa.value(2, 2) = 20.125;
  fa.thr(1) = 911640.0;
  fa.thr(2) = 911641.0;
  fa.itime(2) = -250;
  fa.block(1, 1) = 1;
  fa.block(2, 1) = 2;
  fa.nmdata_file = 2;
  fa.nmblocks_file = 1;
  return fa;
}

// The bytes gfortran 12 writes for them (tests/data_input/gfortran/cache_records.f90).
const unsigned char fortran_bytes[] = {
    24, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 24, 0, 0, 0, 100, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 248, 63, 0, 0, 0, 0, 0, 0, 2, 192, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 36, 64, 0, 0,
    0, 0, 0, 32, 52, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 48, 210, 43, 65, 0, 0, 0, 0, 50, 210, 43, 65, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 255, 255, 255, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    100, 0, 0, 0,
};

std::string fortran_file() { return std::string(reinterpret_cast<const char*>(fortran_bytes), sizeof fortran_bytes); }

// The same data with the data count as the dimension (cache_dim 2), as the
// program writes its caches.
const unsigned char fortran_bytes_n[] = {
    24, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 24, 0, 0, 0, 72, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 248, 63, 0, 0, 0, 0, 0, 0, 2, 192, 0, 0, 0, 0, 0, 0, 36, 64, 0, 0, 0, 0, 0, 32, 52, 64, 0, 0,
    0, 0, 48, 210, 43, 65, 0, 0, 0, 0, 50, 210, 43, 65, 0, 0, 0, 0, 6, 255, 255, 255, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 72, 0, 0, 0,
};

std::string fortran_file_n() {
  return std::string(reinterpret_cast<const char*>(fortran_bytes_n), sizeof fortran_bytes_n);
}

TEST(Cache, WrittenAsGfortranWritesIt) {
  logged_run r;
  const int32_t u = OPEN(r.ctx(), "out", "cache.unf ");
  WRITE_CACHE(r.ctx(), u, fortran_arrays(), 2);
  EXPECT_EQ(r.written("cache.unf"), fortran_file_n());
}

// Caches of either dimension read back as the same data.
TEST(Cache, BothDimensionsReadAsTheSameData) {
  for (const std::string& bytes : {fortran_file(), fortran_file_n()}) {
    logged_run r;
    test::write_file("cache.unf", bytes);
    file_arrays fa;
    const cache_header h = READ_CACHE(r.ctx(), OPEN(r.ctx(), "inp", "cache.unf "), fa);
    const file_arrays expect = fortran_arrays();
    EXPECT_EQ(h.nmdata_file, 2);
    EXPECT_EQ(fa.nmdata_file, 2);
    EXPECT_EQ(test::column_of(fa, 1), test::column_of(expect, 1));
    EXPECT_EQ(test::column_of(fa, 2), test::column_of(expect, 2));
    EXPECT_EQ(test::epochs_of(fa), test::epochs_of(expect));
    EXPECT_EQ(test::itimes_of(fa), test::itimes_of(expect));
    EXPECT_EQ(fa.block_table, expect.block_table);
  }
}

TEST(Cache, ReadsWhatGfortranWrote) {
  logged_run r;
  test::write_file("cache.unf", fortran_file());
  file_arrays fa;
  const cache_header h = READ_CACHE(r.ctx(), OPEN(r.ctx(), "inp", "cache.unf "), fa);
  const file_arrays expect = fortran_arrays();
  EXPECT_EQ(h.cache_dim, 3);
  EXPECT_EQ(h.ind_filt_reuse, 2);
  EXPECT_EQ(h.nmblocks_max, 2);
  EXPECT_EQ(fa.file_values, expect.file_values);
  EXPECT_EQ(fa.file_thr, expect.file_thr);
  EXPECT_EQ(fa.file_itime, expect.file_itime);
  EXPECT_EQ(fa.block_table, expect.block_table);
  EXPECT_EQ(fa.nmdata_file, 2);
  EXPECT_EQ(fa.nmblocks_file, 1);
}

// A cache that does not match its own records is refused, never read into
// arrays of other sizes.
TEST(Cache, DamagedCachesAreRunTimeErrors) {
  auto patch_int = [](std::string s, std::size_t at, int32_t v) {
    std::memcpy(s.data() + at, &v, 4);
    return s;
  };
  auto patch_double = [](std::string s, std::size_t at, double v) {
    std::memcpy(s.data() + at, &v, 8);
    return s;
  };
  const std::string good = fortran_file();
  // Record 2 framed as 96 bytes in a file of the size of 100.
  std::string short_record_2 = good;
  for (const std::size_t at : {32u, 132u}) {
    const int32_t n = 96;
    std::memcpy(short_record_2.data() + at, &n, 4);
  }
  struct row {
    const char* what;
    std::string bytes;
    const char* expected;
  };
  const row rows[] = {
      {"empty", "", "it is empty"},
      // The size of the file must be that of its two records.
      {"record 1 only", good.substr(0, 32), "it has 32 bytes, while its two records take 140 bytes"},
      {"other data dimension", patch_int(good, 4, 4), "it has 140 bytes, while its two records take 168 bytes"},
      {"other column count", patch_int(good, 12, 3), "while its two records take 164 bytes"},
      {"bytes after record 2", good + "extra", "it has 145 bytes, while its two records take 140 bytes"},
      {"record 2 shorter than announced", short_record_2, "record 2 has 96 bytes, while record 1 announces 100"},
      // Epochs that are numbers and ascend, values that are numbers (in the
      // part that holds data).
      {"epoch not a number", patch_double(good, 92, std::nan("")), "the epoch of its datum 2 is not a number"},
      // Epochs outside the calendar, in which the analysis counts its days.
      {"epoch past the calendar", patch_double(good, 92, 1.0e12),
       "the epoch 1.000000e+12 hours is outside the calendar years 1848 to 2052 at its datum 2"},
      {"epoch before the calendar", patch_double(good, 84, -1.0e7),
       "the epoch -10000000.0000 hours is outside the calendar years 1848 to 2052 at its datum 1"},
      {"epochs not ascending", patch_double(good, 92, 911640.0),
       "its epochs do not ascend at datum 2 (911640 after 911640 hours)"},
      {"value not a number", patch_double(good, 68, HUGE_VAL), "the value of column 2 of its datum 2 is not a number"},
      {"more data than places", patch_int(good, 8, 4), "counts of data"},
      {"too many columns", patch_int(good, 12, 21), "21 columns"},
      {"more blocks than places", patch_int(good, 24, 3), "counts of blocks"},
      {"block outside the data", patch_int(good, 124, 3), "block 1 (1 to 3)"},
      {"markers disagree", patch_int(good, 28, 25), "damaged record"},
      {"record 1 of 28 bytes", [] {
         std::string s(4, '\0');
         const int32_t n = 28;
         std::memcpy(s.data(), &n, 4);
         return s + std::string(28, '\1') + s;
       }(),
       "length marker of 28 bytes, more than the 24 bytes expected"},
  };
  for (const auto& rw : rows) {
    logged_run r;
    test::write_file("cache.unf", rw.bytes);
    file_arrays fa;
    try {
      READ_CACHE(r.ctx(), OPEN(r.ctx(), "inp", "cache.unf "), fa);
      ADD_FAILURE() << rw.what;
    } catch (const io_error& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("cache.unf"), std::string::npos) << rw.what << ": " << msg;
      EXPECT_NE(msg.find(rw.expected), std::string::npos) << rw.what << ": " << msg;
    }
  }
}

// Beyond the data the arrays hold whatever the writer left: not tested.
TEST(Cache, UnusedPlacesAreNotTested) {
  std::string bytes = fortran_file();
  const double nan = std::nan("");
  std::memcpy(bytes.data() + 52, &nan, 8);   // value(3, 1)
  std::memcpy(bytes.data() + 100, &nan, 8);  // thr(3)
  logged_run r;
  test::write_file("cache.unf", bytes);
  file_arrays fa;
  EXPECT_NO_THROW(READ_CACHE(r.ctx(), OPEN(r.ctx(), "inp", "cache.unf "), fa));
}

// A record 1 that claims 200,000,000 data and a record 2 of nearly 4 GB in a
// sparse file: refused from record 1 alone, before any room is made.
TEST(Cache, HugeClaimsAreRefusedBeforeAllocating) {
  logged_run r;
  {
    const int32_t head[] = {24, 200000000, 1, 2, 2, 10, 1, 24};
    const uint32_t marker = 0xfffffff0u;
    std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
    bytes.append(reinterpret_cast<const char*>(&marker), 4);
    test::write_file("cache.unf", bytes);
    std::filesystem::resize_file("cache.unf", uint64_t{0xfffffff0u} + 64);
  }
  file_arrays fa;
  try {
    READ_CACHE(r.ctx(), OPEN(r.ctx(), "inp", "cache.unf "), fa);
    ADD_FAILURE() << "no error";
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("record 1 announces 5600000080 bytes for record 2, more than one record holds"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(fa.file_values.capacity(), 0u);
}

TEST(Cache, WholeArraysRoundTrip) {
  logged_run r;
  file_arrays fa(50, 3, 7);
  for (int32_t i = 1; i <= 40; ++i) {
    for (int32_t c = 1; c <= 3; ++c) fa.value(i, c) = i * 0.1 + c;
    fa.thr(i) = 911640.0 + i / 60.0;
    fa.itime(i) = i - 20;
  }
  fa.nmdata_file = 40;
  fa.nmblocks_file = 2;
  fa.block(1, 1) = 1;
  fa.block(2, 1) = 25;
  fa.block(1, 2) = 26;
  fa.block(2, 2) = 40;
  const int32_t u = OPEN(r.ctx(), "out", "round.unf ");
  WRITE_CACHE(r.ctx(), u, fa, 1);
  CLOSE(r.ctx(), u);
  file_arrays back;
  const cache_header h = READ_CACHE(r.ctx(), OPEN(r.ctx(), "inp", "round.unf "), back);
  // The dimension is the data of the file, 40 of the 50 places.
  EXPECT_EQ(h.cache_dim, 40);
  EXPECT_EQ(h.nmdata_file, 40);
  EXPECT_EQ(h.ind_filt_reuse, 1);
  for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(test::column_of(back, c), test::column_of(fa, c)) << c;
  EXPECT_EQ(test::epochs_of(back), test::epochs_of(fa));
  EXPECT_EQ(test::itimes_of(back), test::itimes_of(fa));
  EXPECT_EQ(back.block_table, fa.block_table);
  // Two records: 4 + 24 + 4 and 4 + (40*3*8 + 40*8 + 40*4 + 2*7*4) + 4 bytes.
  EXPECT_EQ(std::filesystem::file_size("round.unf"), 32u + 8u + 960u + 320u + 160u + 56u);
}

}  // namespace
}  // namespace qor
