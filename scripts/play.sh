#!/usr/bin/env bash
# Sets up, builds and opens the game in a window. Options after the command are passed to the game
# (run it with --help to see them; --headless boots it without a window and prints the log).
# Relative paths among them are taken from the folder the command is run from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  bash scripts/setup.sh
  cmake --preset release >/dev/null
  # The game reads the asset pack generated into the build folder (tables, texts, art, fonts, sound).
  cmake --build --preset release -j "$(nproc)" --target quillmarsh qm_assets
)
exec "$root/build/release/quillmarsh" --assets "$root/build/release/assets" "$@"
