#!/usr/bin/env bash
# Builds the application and runs it. Usage: scripts/run.sh [game.jar]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/build/bin/vantorelle" "$@"
