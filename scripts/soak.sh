#!/usr/bin/env bash
# The soak: DAYS (default 30) game days of the engaged player on the release build, the game closed
# for ten game minutes and restarted every game day, the invariants checked every game minute, every
# day's merges, purchases and time away checked (on the board that freezes after the first hours the
# player sells and buys pairs to make room) and the resident size compared with day 1's. The profile lives on a RAM disk where there is one, so the run measures the
# game rather than the disk. Usage: scripts/soak.sh [DAYS]
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-30}
cmake --preset release >/dev/null
cmake --build --preset release --target quillmarsh qm_assets
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
profile=$(mktemp -d "$base/quillmarsh-soak-XXXXXX")
trap 'rm -rf "$profile"' EXIT
/usr/bin/time -f "soak: %e s wall, %U s user, max resident %M KiB" \
  build/release/quillmarsh simulate --soak --days "$days" --policy engaged --seed 1 \
  --assets build/release/assets --profile "$profile" --out build/release/soak --no-plot
