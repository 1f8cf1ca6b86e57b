#!/usr/bin/env bash
# Sets up, builds and opens the game in a window. Options after the command are passed to the game
# (run it with --help to see them; --headless boots it without a window and prints the log).
# Relative paths among them are taken from the folder the command is run from.
# --web [PORT] builds the browser page instead and serves it on 127.0.0.1 (port 8080 by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--web" ]; then
  port="${2:-8080}"
  cd "$root"
  bash scripts/setup.sh --web
  # The page's data is the pack of the native generator.
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target qm_assets
  cmake --preset web -DQM_NATIVE_ASSETS="$root/build/release/assets" >/dev/null
  cmake --build --preset web -j "$(nproc)" --target quillmarsh qm_web_data
  echo "Quillmarsh in the browser: http://127.0.0.1:$port/"
  echo "  ?fresh starts a new profile, ?lang=ko plays in Korean, ?seed=N fixes the random seed"
  echo "  (e.g. http://127.0.0.1:$port/?fresh&lang=ko). Ctrl+C stops the server."
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build/web/page"
fi
(
  cd "$root"
  bash scripts/setup.sh
  cmake --preset release >/dev/null
  # The game reads the asset pack generated into the build folder (tables, texts, art, fonts, sound).
  cmake --build --preset release -j "$(nproc)" --target quillmarsh qm_assets
)
exec "$root/build/release/quillmarsh" --assets "$root/build/release/assets" "$@"
