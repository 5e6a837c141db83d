#!/usr/bin/env bash
# Builds the game and starts it on the sample content. Extra arguments go to the game (e.g. --headless).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh" >/dev/null
exec "$root/build/bin/game" "$@"
