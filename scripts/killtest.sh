#!/usr/bin/env bash
# Plays the game headless on a store in a data folder and kills it with SIGKILL at random moments,
# N times (default 100); after each kill the store must pass integrity_check, open, and hold every
# value whose flush had returned. Prints "kills N, corrupted C, lost L".
#   scripts/killtest.sh [N]
set -euo pipefail
kills="${1:-100}"
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)" --target qm_tests qm_assets
QM_KILLS="$kills" build/debug/tests/qm_tests --gtest_filter='KillTest.*'
