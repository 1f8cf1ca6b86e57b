#!/bin/sh
# Instructions a frame, counted by callgrind: the steady headless frame with a full board
# (BM_GameFrameFullBoard, frames run through steadyFrame) and its floor probe (BM_FloorProbeFullBoard,
# through floorFrame). Only those calls are collected; their total over the calls callgrind counted
# is the figure (the benchmark runs the scene several times while it sizes its iterations, so the
# iterations it reports are fewer than the frames collected). Usage: bench/frame-instructions.sh
# [BUILD_DIR] (default build/release).
set -eu
build=${1:-build/release}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

measure() { # NAME FUNCTION
    valgrind --tool=callgrind --toggle-collect="*$2*" --callgrind-out-file="$out/$1.cg" \
        "$build/bench/qm_bench" --benchmark_filter="$1\$" --benchmark_min_time=1 >/dev/null 2>&1
    total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out/$1.cg")
    # The calls of FUNCTION: the calls= line after each cfn= line that names it (callgrind names a
    # function in full once, on an fn= or cfn= line, and by its number after that).
    frames=$(awk -v want="$2" '
        /^fn=\([0-9]+\) / { id = $1; sub(/^fn=/, "", id); name = $0; sub(/^fn=\([0-9]+\) /, "", name); names[id] = name }
        /^cfn=/ {
            id = $1; sub(/^cfn=/, "", id)
            if (NF > 1) { name = $0; sub(/^cfn=\([0-9]+\) /, "", name); names[id] = name }
            counting = index(names[id], want) > 0
            next
        }
        /^calls=/ && counting { split($0, c, /[= ]/); sum += c[2]; counting = 0 }
        END { print sum + 0 }' "$out/$1.cg")
    if [ "$frames" -eq 0 ]; then
        echo "$1: no call of $2 was collected" >&2
        return 1
    fi
    echo "$1: $((total / frames)) instructions a frame ($total over $frames frames)"
}

measure BM_GameFrameFullBoard steadyFrame
measure BM_FloorProbeFullBoard floorFrame
