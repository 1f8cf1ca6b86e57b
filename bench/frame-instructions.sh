#!/bin/sh
# Instructions a frame, counted by callgrind: the steady headless frame with a full board
# (BM_GameFrameFullBoard, frames run through steadyFrame) and its floor probe (BM_FloorProbeFullBoard,
# through floorFrame). Only those calls are collected; their total over the iterations the benchmark
# ran is the figure. Usage: bench/frame-instructions.sh [BUILD_DIR] (default build/release).
set -eu
build=${1:-build/release}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

measure() { # NAME FUNCTION
    valgrind --tool=callgrind --toggle-collect="*$2*" --callgrind-out-file="$out/$1.cg" \
        "$build/bench/qm_bench" --benchmark_filter="$1\$" --benchmark_min_time=1 \
        --benchmark_out="$out/$1.json" --benchmark_out_format=json >/dev/null 2>&1
    total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out/$1.cg")
    iterations=$(sed -n 's/.*"iterations": *\([0-9]*\).*/\1/p' "$out/$1.json" | head -n 1)
    echo "$1: $((total / iterations)) instructions a frame ($total over $iterations frames)"
}

measure BM_GameFrameFullBoard steadyFrame
measure BM_FloorProbeFullBoard floorFrame
