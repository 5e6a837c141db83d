#!/usr/bin/env bash
# Runs one libFuzzer target for a while: ./fuzz.sh TARGET SECONDS
# Targets are the file names in fuzz/ (tables, save, templates, ...). The run starts from the
# target's corpus in the repository (fuzz/corpus/TARGET, kept small, read only here) and from the
# inputs earlier runs found (build-fuzz/corpus/TARGET, where new inputs go). A crash or a failed
# property is written to build-fuzz/crashes/TARGET/; once it is fixed, keep the input (or a smaller
# one that shows the same fault) in fuzz/corpus/TARGET as a regression case.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
target="${1:?usage: ./fuzz.sh TARGET SECONDS}"
seconds="${2:-60}"
"$root/scripts/deps.sh"
dir="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_FUZZ=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "fuzz_$target"
mkdir -p "$dir/crashes/$target" "$dir/corpus/$target"
exec "$dir/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$dir/crashes/$target/" "$dir/corpus/$target" "$root/fuzz/corpus/$target"
