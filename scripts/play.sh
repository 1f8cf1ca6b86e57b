#!/usr/bin/env bash
# Sets up, builds and runs the game. Options after the command are passed to the game
# (run it with --help to see them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target quillmarsh
exec build/release/quillmarsh --assets "$PWD/assets" "$@"
