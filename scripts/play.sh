#!/usr/bin/env bash
# Sets up, builds and opens the game in a window. Options after the command are passed to the game
# (run it with --help to see them; --headless boots it without a window and prints the log).
# Relative paths among them are taken from the folder the command is run from.
# --web [PORT] builds the browser page instead and serves it on 127.0.0.1 (port 8080 by default),
# printing only its address, its options and how to stop (the build's log goes to a file).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--web" ]; then
  port="${2:-8080}"
  if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
    echo "play.sh: --web takes a port from 1 to 65535, not '$port'" >&2
    exit 2
  fi
  port=$((10#$port))
  cd "$root"
  # The build talks a lot; a player sees it only when it fails.
  mkdir -p build
  log="$root/build/play-web.log"
  echo "Building the browser game (the first time takes a few minutes)..."
  if ! {
    bash scripts/setup.sh --web &&
      # The page's data is the pack of the native generator.
      cmake --preset release &&
      cmake --build --preset release -j "$(nproc)" --target qm_assets &&
      cmake --preset web -DQM_NATIVE_ASSETS="$root/build/release/assets" &&
      cmake --build --preset web -j "$(nproc)" --target quillmarsh qm_web_data
  } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "play.sh: the browser game did not build (the whole log: $log)" >&2
    exit 1
  fi
  echo "Quillmarsh in the browser: http://127.0.0.1:$port/"
  echo "  ?fresh starts a new profile, ?lang=ko plays in Korean, ?seed=N fixes the random seed"
  echo "  (e.g. http://127.0.0.1:$port/?fresh&lang=ko); the browser's menu offers to install it."
  echo "Ctrl+C stops the server."
  exec python3 - "$port" "$root/build/web/page" <<'PY'
import functools
import http.server
import sys

class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".webmanifest": "application/manifest+json", ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass

port, folder = int(sys.argv[1]), sys.argv[2]
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(PageHandler, directory=folder))
except OSError as error:
    sys.exit(f"play.sh: cannot serve on port {port} ({error.strerror}); give another: ./scripts/play.sh --web PORT")
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
fi
(
  cd "$root"
  bash scripts/setup.sh
  cmake --preset release >/dev/null
  # The game reads the asset pack generated into the build folder (tables, texts, art, fonts, sound).
  cmake --build --preset release -j "$(nproc)" --target quillmarsh qm_assets
)
exec "$root/build/release/quillmarsh" --assets "$root/build/release/assets" "$@"
