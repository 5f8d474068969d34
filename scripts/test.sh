#!/usr/bin/env bash
# Installs, builds (with the tests and the benchmarks) and runs every test headless. PELMORA_JOBS sets the number of
# parallel jobs (default: all cores); PELMORA_WERROR=ON makes a compiler warning fail the build, as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DBUILD_TESTING=ON -DPELMORA_BENCH=ON -DPELMORA_WERROR="${PELMORA_WERROR:-OFF}"
export QT_QPA_PLATFORM=offscreen
# Qt WebEngine's sandbox cannot start as root; users are not root, so it stays on for them.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
cd build
ctest --output-on-failure --parallel "${PELMORA_JOBS:-$(nproc)}" "$@"
