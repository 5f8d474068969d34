#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and runs every
# test there, headless (PELMORA_JOBS: parallel jobs, default all cores). Any finding stops the program, so the test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh libasan8 libubsan1
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_SANITIZE=ON -DBUILD_TESTING=ON \
    -DPELMORA_WERROR="${PELMORA_WERROR:-OFF}"
cmake --build build-sanitize --parallel "${PELMORA_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
# Qt WebEngine's sandbox cannot start as root; users are not root, so it stays on for them.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
cd build-sanitize
ctest --output-on-failure --parallel "${PELMORA_JOBS:-$(nproc)}" "$@"
