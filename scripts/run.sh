#!/usr/bin/env bash
# Installs, builds and starts a program (default zentick_2011). Needs a display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
program="${1:-zentick_2011}"
shift || true
exec "build/bin/$program" "$@"
