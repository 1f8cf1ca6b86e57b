#!/usr/bin/env bash
# Refreshes the README's screenshots (docs/screenshot-title.png, docs/screenshot-board.png): the
# title of a fresh profile and the board of a returning player, taken in a window under Xvfb.
# Needs a release build of quillmarsh and its asset pack (scripts/play.sh makes both), xvfb-run
# and the sqlite3 command.
set -euo pipefail
cd "$(dirname "$0")/.."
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

# A returning player: tutorial done, three rows of tiles open, six pets on the board.
mkdir -p "$work/board"
sqlite3 "$work/board/settings.sqlite" <<'SQL'
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);
INSERT INTO settings VALUES ('UserFirstSetting', 'bool', 1), ('Tutorial', 'int', 10000),
  ('OpenTileNumber', 'int', 3), ('MaximumPet', 'int', 6), ('Cash', 'string', '123456'),
  ('SaveData', 'string', '0!1!0#1!2!0#2!3!0#10!4!0#11!5!0#12!6!0');
SQL
run --data "$work/board" --screenshot "6:$PWD/docs/screenshot-board.png" --quit-at 6.1
echo "screenshots written to docs/"
