#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through CTest,
# built with clang under AddressSanitizer (leaks included) and UBSan; builds
# the programs with GCC, the compiler Debian's package is built with; and runs
# each fuzz target for a short while. The GCC and fuzz builds run beside the
# suite, which mostly waits. Every stage runs even when an earlier one failed;
# the summary at the end names each, and the exit status is non-zero when any
# failed.
#
# OMBREL_ASAN_BUILD_DIR (build-asan), OMBREL_GCC_BUILD_DIR (build-gcc) and
# OMBREL_FUZZ_BUILD_DIR (build-fuzz) choose the build folders;
# OMBREL_FUZZ_SECONDS (10) the time per fuzz target, 0 to leave fuzzing out.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

started=$SECONDS
bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
asan_build=${OMBREL_ASAN_BUILD_DIR:-build-asan}
gcc_build=${OMBREL_GCC_BUILD_DIR:-build-gcc}
fuzz_build=${OMBREL_FUZZ_BUILD_DIR:-build-fuzz}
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

# The suite mostly waits (on the line, the simulator, timers): the other
# builds run beside it, niced so that the tests come first. Each build's
# status is kept in a file.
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

# The programs, libraries and benchmarks with GCC, the package's compiler, in
# Debug and without precompiled headers (so a file that does not include what
# it uses fails), no tests.
gcc_build_command=(bash -c 'cmake --preset debug -B "$1" -DBUILD_TESTING=OFF -DOMBREL_PCH=OFF >/dev/null &&
    cmake --build "$1" -j "$2"' _ "$gcc_build" "$jobs")
fuzz_build_command=(bash -c 'cmake --preset fuzz -B "$1" >/dev/null && cmake --build "$1" -j "$2" --target fuzzers'
    _ "$fuzz_build" "$jobs")

# 1. Every test under AddressSanitizer and UBSan; the GCC and fuzz builds
# beside it.
since=$SECONDS
status=0
{
    cmake --preset asan -B "$asan_build" &&
        cmake --build "$asan_build" -j "$jobs" &&
        {
            build_beside gcc "${gcc_build_command[@]}"
            if [ "$fuzz_seconds" -gt 0 ]; then
                build_beside fuzz "${fuzz_build_command[@]}"
            fi
            cd "$asan_build" &&
                ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:print_suppressions=0" \
                ctest --output-on-failure -j "$jobs"
        }
} 2>&1 | tee "$logs/asan.log" || status=$?
record_ctest "ASan+UBSan build (clang), ctest" "$logs/asan.log" "$since" "$status"

# 2. A short fuzzing run of every target (fuzz.sh builds whatever is left);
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

# 3. The GCC build, which may still be running (fuzzing leaves it a core);
# its time counts from its start.
since=$SECONDS
status=0
if [ -e "$logs/gcc-build.started" ]; then
    since=$(cat "$logs/gcc-build.started")
    joined gcc >"$logs/gcc.log" || status=$?
else # the sanitizer build failed before it began
    "${gcc_build_command[@]}" >"$logs/gcc.log" 2>&1 || status=$?
fi
if [ "$status" -ne 0 ]; then
    cat "$logs/gcc.log"
fi
summary+=("$(printf '%-34s %s  (%s)' "GCC build of the programs" \
    "$([ "$status" -eq 0 ] && echo "passed" || echo "FAILED")" "$(elapsed "$since")")")
if [ "$status" -ne 0 ]; then
    total_failed=$((total_failed + 1))
fi

echo
echo "Summary:"
printf '  %s\n' "${summary[@]}"
echo "test.sh: $total_passed passed, $total_failed failed (total $(elapsed "$started"))"
[ "$total_failed" -eq 0 ]
