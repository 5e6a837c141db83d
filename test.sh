#!/usr/bin/env bash
# Builds everything (tests and benchmarks) and runs the whole test suite with ctest.
# --sanitize: build and run under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$root/build"
args=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-sanitize"
  args+=(--sanitize)
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # The sanitizers grow every frame and turn off the tail calls that keep long chains of routines
  # flat, so their deepest chains need more than the usual 8 MB of stack.
  ulimit -s 65536 2>/dev/null || true
fi
"$root/scripts/build.sh" "${args[@]}" >/dev/null
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300
