#!/usr/bin/env bash
# Sets up, builds and runs the game. Options after the command are passed to the game
# (run it with --help to see them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
# The game reads the asset pack generated into the build folder (tables, texts, art, fonts).
cmake --build --preset release -j "$(nproc)" --target quillmarsh qm_assets
exec build/release/quillmarsh --assets "$PWD/build/release/assets" "$@"
