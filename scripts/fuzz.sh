#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ with clang into build-fuzz/ and runs each for SECONDS (default 180);
# 0 runs each once over its seed corpus. Crashing, slow and memory-hungry inputs are kept as
# build-fuzz/<target>-{crash,timeout,oom}-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
# Per input. The slowest input a reader should meet (two lists of two million rules) takes about a second under
# the sanitizers, so one that runs past the timeout is a finding, not a wait. No single allocation of a reader
# nears the malloc limit: a list of two million rules is under 100 MB.
timeout="${PELMORA_FUZZ_TIMEOUT:-10}"
rss_limit_mb="${PELMORA_FUZZ_RSS_MB:-2048}"
malloc_limit_mb="${PELMORA_FUZZ_MALLOC_MB:-512}"
scripts/setup.sh clang libclang-rt-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_FUZZ=ON \
    -DPELMORA_WERROR="${PELMORA_WERROR:-OFF}"
cmake --build build-fuzz --parallel "${PELMORA_JOBS:-$(nproc)}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
limits=(-timeout="$timeout" -rss_limit_mb="$rss_limit_mb" -malloc_limit_mb="$malloc_limit_mb")
for target in comma_text zentick_project quorvel_project holiday_csv; do
    seeds="tests/fuzz/corpus/$target"
    if [ "$seconds" -eq 0 ]; then
        "build-fuzz/fuzz/fuzz_$target" -runs=0 "${limits[@]}" -artifact_prefix="build-fuzz/$target-" "$seeds"
    else
        # What the fuzzer learns goes to build-fuzz/corpus/; the seeds in the tree stay as they are.
        mkdir -p "build-fuzz/corpus/$target"
        "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" "${limits[@]}" \
            -artifact_prefix="build-fuzz/$target-" "build-fuzz/corpus/$target" "$seeds"
    fi
done
