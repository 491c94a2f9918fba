#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through CTest;
# then runs the suite again in a build with AddressSanitizer and UBSan, and
# each fuzz target for a short while. The sanitizer and fuzz builds run beside
# the suite before them (which mostly waits). Every stage runs even when an earlier
# one failed; the summary at the end names each, and the exit status is
# non-zero when any failed.
#
# OMBREL_BUILD_DIR (build), OMBREL_ASAN_BUILD_DIR (build-asan) and
# OMBREL_FUZZ_BUILD_DIR (build-fuzz) choose the build folders;
# OMBREL_FUZZ_SECONDS (10) the time per fuzz target, 0 to leave fuzzing out.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_BUILD_DIR:-build}
asan_build=${OMBREL_ASAN_BUILD_DIR:-build-asan}
fuzz_seconds=${OMBREL_FUZZ_SECONDS:-10}
logs=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-test.XXXXXX")
trap 'rm -rf "$logs"' EXIT

summary=()
total_passed=0
total_failed=0

elapsed() {
    local s=$((SECONDS - $1))
    printf '%dm%02ds' $((s / 60)) $((s % 60))
}

# Counts from ctest's closing line: "NN% tests passed, F tests failed out of T".
record_ctest() {
    local name=$1 log=$2 since=$3 status=$4 line passed failed
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
    if [ -n "$line" ]; then
        failed=$(sed -E 's/.* ([0-9]+) tests? failed out of .*/\1/' <<<"$line")
        passed=$(($(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line") - failed))
    else
        passed=0
        failed=1 # no test ran: the build or ctest itself failed
    fi
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        failed=1
    fi
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    summary+=("$(printf '%-34s %3d passed, %d failed  (%s)' "$name" "$passed" "$failed" "$(elapsed "$since")")")
}

# The Debug suite mostly waits (on the line, the simulator, timers), and so
# does the sanitizer suite: the next stage's build runs beside each, niced so
# that the tests come first. Each build's status is kept in a file.
build_beside() { # name, then the command
    local name=$1
    shift
    echo "$SECONDS" >"$logs/$name-build.started"
    (
        status=0
        nice -n 10 "$@" >"$logs/$name-build.log" 2>&1 || status=$?
        echo "$status" >"$logs/$name-build.status"
    ) </dev/null >/dev/null 2>&1 &
}
# Waits for build_beside's build and shows its log; fails when the build did.
joined() { # name
    while [ ! -e "$logs/$1-build.status" ]; do
        sleep 1
    done
    cat "$logs/$1-build.log"
    [ "$(cat "$logs/$1-build.status")" = 0 ]
}

# 1. The normal Debug build and the whole suite; the ASan build beside it.
since=$SECONDS
status=0
{
    cmake --preset debug -B "$build" &&
        cmake --build "$build" -j "$jobs" &&
        {
            build_beside asan bash -c 'cmake --preset asan -B "$1" >/dev/null && cmake --build "$1" -j "$2"' \
                _ "$asan_build" "$jobs"
            (cd "$build" && ctest --output-on-failure -j "$jobs")
        }
} 2>&1 | tee "$logs/debug.log" || status=$?
record_ctest "Debug build, ctest" "$logs/debug.log" "$since" "$status"

# 2. The same suite under AddressSanitizer (leaks included) and UBSan; the
# fuzz build beside it. Its time counts from the start of its build.
since=$SECONDS
status=0
fuzz_build=${OMBREL_FUZZ_BUILD_DIR:-build-fuzz}
if [ -e "$logs/asan-build.started" ]; then
    since=$(cat "$logs/asan-build.started")
fi
{
    if [ -e "$logs/asan-build.started" ]; then
        joined asan
    else # the Debug build failed before it began
        cmake --preset asan -B "$asan_build" >/dev/null && cmake --build "$asan_build" -j "$jobs"
    fi &&
        {
            if [ "$fuzz_seconds" -gt 0 ]; then
                build_beside fuzz bash -c 'cmake --preset fuzz -B "$1" >/dev/null && cmake --build "$1" -j "$2" --target fuzzers' \
                    _ "$fuzz_build" "$jobs"
            fi
            cd "$asan_build" &&
                ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                ctest --output-on-failure -j "$jobs"
        }
} 2>&1 | tee "$logs/asan.log" || status=$?
record_ctest "ASan+UBSan build, ctest" "$logs/asan.log" "$since" "$status"

# 3. A short fuzzing run of every target (fuzz.sh builds whatever is left);
# its time counts from the start of its build.
if [ "$fuzz_seconds" -gt 0 ]; then
    since=$SECONDS
    status=0
    if [ -e "$logs/fuzz-build.started" ]; then
        since=$(cat "$logs/fuzz-build.started")
        joined fuzz >/dev/null || true # fuzz.sh's own build shows what failed
    fi
    OMBREL_FUZZ_BUILD_DIR=$fuzz_build bash scripts/fuzz.sh --no-setup --seconds "$fuzz_seconds" 2>&1 |
        tee "$logs/fuzz.log" || status=$?
    passed=$(grep -c '^  fuzz_[a-z0-9_]* *ok:' "$logs/fuzz.log" || true)
    failed=$(grep -c '^  fuzz_[a-z0-9_]* *FAILED' "$logs/fuzz.log" || true)
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        failed=1 # the fuzz build itself failed
    fi
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    summary+=("$(printf '%-34s %3d passed, %d failed  (%s)' "Fuzzing, ${fuzz_seconds} s per target" "$passed" "$failed" "$(elapsed "$since")")")
fi

echo
echo "Summary:"
printf '  %s\n' "${summary[@]}"
echo "test.sh: $total_passed passed, $total_failed failed (total $(elapsed "$started"))"
[ "$total_failed" -eq 0 ]
