#!/usr/bin/env bash
# Configures and builds into build/; the programs land in build/bin/. Arguments go to CMake (scripts/test.sh adds
# the tests); PELMORA_JOBS sets the number of parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "${PELMORA_JOBS:-$(nproc)}"
