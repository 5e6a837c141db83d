#!/usr/bin/env bash
# Builds the game and starts it on the sample content, in a window. Where there is no display (no
# X11 or Wayland session) it says so and plays the sample headless instead: a short scripted tour
# (scripts/sample_tour.txt) with every bus event printed. Extra arguments go to the game
# (e.g. --headless, --script FILE, --config FILE).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh" >/dev/null
args=("$@")
has() { local a; for a in "${args[@]}"; do [ "$a" = "$1" ] && return 0; done; return 1; }
if ! has --headless && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset): running the sample headless." >&2
  if ! has --script && ! has --frames; then
    echo "run.sh: playing the scripted tour scripts/sample_tour.txt; every bus event is printed." >&2
    args+=(--script "$root/scripts/sample_tour.txt" --trace-events)
  fi
  args+=(--headless)
fi
exec "$root/build/bin/game" "${args[@]}"
