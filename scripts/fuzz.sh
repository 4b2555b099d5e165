#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang++ with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, undefined behaviour fatal) in build-fuzz and
# runs every target for SECONDS seconds (default 30), one after the other,
# starting from the seeds in tests/fuzz/seeds/<target> and the corpus of
# earlier runs in build-fuzz/corpus/<target>.
#
#   bash scripts/fuzz.sh            # 30 s per target (scripts/test.sh runs this)
#   bash scripts/fuzz.sh 1800       # the long run: half an hour per target
#   bash scripts/fuzz.sh 60 format  # one target
#
# The targets whose input holds a control file (analysis, data_chain,
# options, prediction) get the dictionary tests/fuzz/options.dict: the control
# words and numbers at the limits of the option values.
#
# A finding (a sanitizer report, a crash, an exception that is neither a
# planned stop nor a run-time error of the program, a leak, a timeout of 10 s
# for one input, an allocation above 2 GB) stops that target; its input is
# kept in build-fuzz/findings/<target>/ and the script exits non-zero after
# all targets have run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
only=${2:-}
jobs=$(nproc)
root=$(pwd)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQOR_FUZZ=ON -DQOR_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"

failed=()
for seeds in tests/fuzz/seeds/*/; do
  name=$(basename "$seeds")
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  target="$root/build-fuzz/fuzz_$name"
  corpus="$root/build-fuzz/corpus/$name"
  findings="$root/build-fuzz/findings/$name"
  mkdir -p "$corpus" "$findings"
  log="$root/build-fuzz/fuzz_$name.log"
  dict=()
  case "$name" in
    analysis | data_chain | options | prediction) dict=(-dict="$root/tests/fuzz/options.dict") ;;
  esac
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 "${dict[@]}" \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$root/$seeds" >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') inputs in ${seconds} s, nothing found"
  else
    echo "fuzz_$name: FINDING (input in $findings/, log $log)"
    grep -E 'ERROR|SUMMARY|^    #[0-9]+ ' "$log" | head -30 || true
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}"
  exit 1
fi
