#!/usr/bin/env bash
# Builds everything (tests and benchmarks) and runs the whole test suite with ctest.
# --sanitize: build and run under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$root/build"
args=()
if [ "${1:-}" = "--sanitize" ]; then dir="$root/build-sanitize"; args+=(--sanitize); fi
"$root/scripts/build.sh" "${args[@]}" >/dev/null
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300
