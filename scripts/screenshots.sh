#!/usr/bin/env bash
# Refreshes the README's screenshots in docs/: the title of a fresh profile and its tutorial's first
# spotlight, then a returning player's board with the HUD, the pet shop, the missions and the
# encyclopedia (each opened by a tap on its HUD button), taken in a window under Xvfb.
# Needs a release build of quillmarsh and its asset pack (scripts/play.sh makes both), xvfb-run
# and the sqlite3 command.
# --web takes the page's at a phone's size instead (the tutorial's first spotlight and the board with
# the HUD once the tutorial is played through by touch), in headless Chromium from build/web/page.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  [ -f build/web/page/index.html ] || { echo "screenshots.sh: build the page first (scripts/play.sh --web)" >&2; exit 1; }
  QM_WEB_SCREENSHOTS="$PWD/docs" node --test --test-name-pattern="tutorial is played through" tests/web/phone.test.mjs
  echo "phone screenshots written to docs/"
  exit 0
fi
game=build/release/quillmarsh
assets=$PWD/build/release/assets
for tool in xvfb-run sqlite3; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing (apt-get install ${tool/xvfb-run/xvfb})" >&2; exit 1; }
done
[ -x "$game" ] || { echo "screenshots.sh: build the game first (scripts/play.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --assets "$assets" --size 450x800 --seed 7 "$@"; }

run --data "$work/fresh" --fresh --screenshot "2:$PWD/docs/screenshot-title.png" --quit-at 2.1
# The title leaves by itself at 4 s and the character greets the player; a tap after the greeting
# (4.8 s) brings the board back, and 5 s later the tube button stands in the spotlight.
run --data "$work/tutorial" --fresh --tap 9.5:360,640 --screenshot "16:$PWD/docs/screenshot-tutorial.png" --quit-at 16.1

# A returning player: tutorial done, twelve tiles open, eight pets on the board.
mkdir -p "$work/player"
sqlite3 "$work/player/settings.sqlite" <<'SQL'
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);
INSERT INTO settings VALUES ('UserFirstSetting', 'bool', 1), ('Tutorial', 'int', 10000),
  ('OpenTileNumber', 'int', 12), ('MaximumPet', 'int', 8), ('Cash', 'string', '123456'),
  ('SaveData', 'string', '0!1!0#1!2!0#2!3!0#3!7!0#10!4!0#11!5!0#12!6!0#13!8!0');
SQL
# Each picture starts from the same profile; the tap (a point of the 720 x 1280 design frame) opens
# one screen over the board.
shot() {
  local name=$1
  shift
  rm -rf "$work/play"
  cp -r "$work/player" "$work/play"
  run --data "$work/play" "$@" --screenshot "8:$PWD/docs/screenshot-$name.png" --quit-at 8.1
}
shot board
shot shop --tap 6:648,115
shot missions --tap 6:667,1000
shot encyclopedia --tap 6:72,115
echo "screenshots written to docs/"
