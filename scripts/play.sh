#!/usr/bin/env bash
# Installs, builds and starts the game on the host runner with its embedded server and demo content.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/velmisquor" "$@"
