#!/usr/bin/env bash
# Runs one libFuzzer target for a while: ./fuzz.sh TARGET SECONDS
# Targets are the file names in fuzz/ (tables, save, templates, ...). New inputs that grow coverage
# are added to fuzz/corpus/TARGET; a crash is written to build-fuzz/crashes/ and should be kept as a
# regression case in the corpus once fixed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
target="${1:?usage: ./fuzz.sh TARGET SECONDS}"
seconds="${2:-60}"
"$root/scripts/deps.sh"
dir="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_FUZZ=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "fuzz_$target"
mkdir -p "$dir/crashes" "$root/fuzz/corpus/$target"
exec "$dir/bin/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$dir/crashes/" \
  -max_len=65536 "$root/fuzz/corpus/$target"
