#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs
# each for a bounded time, or a number of executions, starting from its seed
# corpus in fuzz/corpus/. A crash, a sanitizer report or a broken property
# fails the run; the input that caused it is kept in <build>/findings/ and
# named in the output. --keep-corpus merges what the run found (the inputs
# that reach new coverage, minimised) back into fuzz/corpus/ for the record.
#
#   bash scripts/fuzz.sh [--seconds N | --runs N] [--workers N] [--keep-corpus] [--no-setup]
#                        [TARGET...]
# --workers N runs N fuzzing processes side by side (libFuzzer's fork mode);
# the executions and the time are those of all of them together.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=0
workers=1
keep=0
setup=1
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds)
        seconds=${2:?--seconds needs a number}
        shift 2
        ;;
    --runs)
        runs=${2:?--runs needs a number}
        shift 2
        ;;
    --keep-corpus)
        keep=1
        shift
        ;;
    --workers)
        workers=${2:?--workers needs a number}
        shift 2
        ;;
    --no-setup)
        setup=0
        shift
        ;;
    -h | --help)
        sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "fuzz.sh: unknown option $1" >&2
        exit 2
        ;;
    *)
        targets+=("$1")
        shift
        ;;
    esac
done
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "fuzz.sh: --seconds wants a positive whole number" >&2
    exit 2
fi
if ! [[ "$runs" =~ ^[0-9]+$ ]]; then
    echo "fuzz.sh: --runs wants a whole number" >&2
    exit 2
fi
if ! [[ "$workers" =~ ^[0-9]+$ ]] || [ "$workers" -lt 1 ]; then
    echo "fuzz.sh: --workers wants a positive whole number" >&2
    exit 2
fi
# A number of executions, or a time.
if [ "$runs" -gt 0 ]; then
    budget=(-runs="$runs")
    label="$runs executions per target"
else
    budget=(-max_total_time="$seconds")
    label="${seconds}s per target"
fi
if [ "$workers" -gt 1 ]; then
    budget+=(-fork="$workers")
    label="$label, $workers workers"
fi
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_reply_decoder fuzz_reply_text fuzz_port_list fuzz_port_choice_file
        fuzz_antenna_file fuzz_rotator_file fuzz_rotctld_request fuzz_goto_command fuzz_n1mm_message)
fi

[ "$setup" -eq 1 ] && bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_FUZZ_BUILD_DIR:-build-fuzz}
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# No allocation stacks: ASan unwinds them through Qt's libraries, built without
# frame pointers, into ever new garbage stacks that it keeps, so a long run
# grows by kilobytes an execution until it is out of memory. Crashes still
# come with their own stack; reproduce a finding without this for the rest.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
mkdir -p "$build/findings"
failed=()
summary=()
for target in "${targets[@]}"; do
    # New inputs go to the work copy; the checked-in seeds stay as they are.
    work="$build/corpus/$target"
    mkdir -p "$work"
    log="$build/findings/$target.log"
    echo "== $target: $label"
    status=0
    started=$SECONDS
    "$build/fuzz/$target" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
        "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # Fork mode prints no final stats; its last status line has the total.
    [ -n "$executed" ] || executed=$(sed -n 's/^#\([0-9][0-9]*\):\{0,1\}[[:space:]].*/\1/p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    if [ "$status" -ne 0 ]; then
        failed+=("$target")
        summary+=("$(printf '%-24s FAILED (exit %s), see %s' "$target" "$status" "$log")")
        echo "-- $target failed; end of its log:"
        tail -n 40 "$log"
        grep -h 'Test unit written to' "$log" || true
    else
        summary+=("$(printf '%-24s ok: %s runs, coverage %s, features %s, corpus %s inputs, %ss' \
            "$target" "${executed:-?}" "${cov:-?}" "${ft:-?}" "$(find "$work" -type f | wc -l)" \
            "$((SECONDS - started))")")
        if [ "$keep" -eq 1 ]; then
            # Only inputs that add coverage to the checked-in set join it.
            "$build/fuzz/$target" -merge=1 "fuzz/corpus/$target" "$work" >>"$log" 2>&1
            echo "-- $target: fuzz/corpus/$target now holds" \
                "$(find "fuzz/corpus/$target" -type f | wc -l) inputs"
        fi
    fi
done

echo
echo "Fuzzing summary ($label):"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz.sh: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz.sh: ${#targets[@]} targets passed, 0 failed"
