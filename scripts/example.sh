#!/usr/bin/env bash
# Builds the program and runs it on the bundled example station, in a copy of
# example/ (build/example-run), answering the selection with Enter.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qor06
rm -rf build/example-run
cp -r example build/example-run
cd build/example-run
if [ -f answers.txt ]; then ../qor06 < answers.txt; else printf '\n\n\n' | ../qor06; fi
echo "--- files written in build/example-run:"
ls -1
