#!/usr/bin/env bash
# Plays the game headless on a store in a data folder and kills it with SIGKILL at random moments,
# N times (default 1000). After each kill the sqlite3 command line reads a copy of the store's files:
# it must find them intact and holding every value whose flush had returned, and the next start
# must load exactly what it read. Prints "kills N, corrupted C, lost L, loaded another state M".
#   scripts/killtest.sh [N]
set -euo pipefail
kills="${1:-1000}"
cd "$(dirname "$0")/.."
# The release build: the kills land in the same code a player runs, and a round takes less time.
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target qm_tests qm_assets
QM_KILLS="$kills" build/release/tests/qm_tests --gtest_filter='KillTest.*'
