#!/usr/bin/env bash
# Builds the fuzz preset and runs its libFuzzer targets (tests/fuzz), each over its seed corpus
# tests/fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh --smoke                  every target: each seed once, then a fixed number of new
#                                            inputs from a fixed seed, so the run passes or fails the
#                                            same way every time
#   scripts/fuzz.sh --seconds N [target...]  the targets (all by default) for N seconds each; new
#                                            inputs are kept in build/fuzz/corpus/<target>/
#
# Targets run side by side, QM_FUZZ_JOBS at a time (default: the cores, at most 6). A failing input
# is written to build/fuzz/artifacts/ and the target's output to build/fuzz/logs/<target>.log; the
# script fails when any target did.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: scripts/fuzz.sh --smoke | --seconds N [target...]" >&2
    exit 2
}

mode=""
seconds=0
case "${1:-}" in
    --smoke) mode=smoke ;;
    --seconds)
        mode=seconds
        seconds="${2:-}"
        [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
        shift
        ;;
    *) usage ;;
esac
shift

jobs="${QM_FUZZ_JOBS:-$(nproc)}"
if [ "$jobs" -gt 6 ]; then
    jobs=6
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" >/dev/null

bin=build/fuzz/tests/fuzz
out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$bin"/qm_fuzz_*; do
        targets+=("${exe##*/qm_fuzz_}")
    done
fi
for target in "${targets[@]}"; do
    if [ ! -x "$bin/qm_fuzz_$target" ] || [ ! -d "tests/fuzz/corpus/$target" ]; then
        echo "fuzz: no target $target" >&2
        exit 2
    fi
done

# New inputs in a smoke run; the whole-game targets boot the game for every input.
smoke_runs() {
    case "$1" in
        board_save | stored_profile | activity_calls) echo 20 ;;
        language_labels) echo 200 ;;
        *) echo 1000 ;;
    esac
}

# Options of every run: inputs up to 4 KiB (the seeds themselves run whole), leaks checked, a
# generous time and memory limit so that a loaded machine does not fail an input that is only slow.
common=(-max_len=4096 -timeout=60 -rss_limit_mb=2048 -detect_leaks=1 -print_final_stats=1)

run_target() {
    local target="$1" exe="$bin/qm_fuzz_$1" seeds="tests/fuzz/corpus/$1" log="$out/logs/$1.log"
    local artifacts="$out/artifacts/$1-"
    if [ "$mode" = smoke ]; then
        local scratch
        scratch=$(mktemp -d)
        # Each seed once and whole, then new inputs from a copy of the seeds.
        if "$exe" -artifact_prefix="$artifacts" "$seeds"/* >"$log" 2>&1 &&
            "$exe" "${common[@]}" -seed=1 -runs="$(smoke_runs "$target")" -artifact_prefix="$artifacts" \
                "$scratch" "$seeds" >>"$log" 2>&1; then
            rm -rf "$scratch"
            echo "fuzz $target: ok"
        else
            rm -rf "$scratch"
            echo "fuzz $target: FAILED (see $log)"
            return 1
        fi
    else
        local kept="$out/corpus/$target"
        mkdir -p "$kept"
        if "$exe" "${common[@]}" -max_total_time="$seconds" -artifact_prefix="$artifacts" \
            "$kept" "$seeds" >"$log" 2>&1; then
            echo "fuzz $target: ok, $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions"
        else
            echo "fuzz $target: FAILED (see $log)"
            return 1
        fi
    fi
}

# Runs the targets QM_FUZZ_JOBS at a time and fails at the end if any failed.
failed=0
running=0
for target in "${targets[@]}"; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
