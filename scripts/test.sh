#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build, then the same tests under ASan and UBSan,
# then one game day of the soak and a sweep on a local Slurm on the release build, then the arm64
# build with the headless tests under qemu-user, then the fuzz targets over their seeds and a fixed
# number of new inputs, then the browser build: the headless tests under node and the page in
# headless Chromium, at the desktop's size and at a phone's. With --arm the armhf build and its
# tests run after the arm64 ones (CI leaves them out: on two cores both ARM suites would not fit its
# hour). Every part runs whatever happened before it; the command fails at the end if any part did.
set -uo pipefail
cd "$(dirname "$0")/.."
arm_presets=(arm64)
case "${1:-}" in
  "") ;;
  --arm) arm_presets+=(armhf) ;;
  *)
    echo "usage: scripts/test.sh [--arm]   (--arm: the armhf suite too)" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh || exit 1

jobs=$(nproc)
failed=()
for preset in debug asan; do
  echo "== $preset build =="
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; }; then
    failed+=("$preset build")
    continue
  fi
  echo "== $preset tests =="
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset "$preset" -j "$jobs"; then
    failed+=("$preset tests")
  fi
done

# One game day of the soak, on the release build (the debug builds would take too long).
echo "== release build and one-day soak =="
if ! { cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs"; }; then
  failed+=("release build")
else
  ctest --preset release -L soak --output-on-failure || failed+=("soak")
  # A small sweep run locally and as a job array on a Slurm the test starts here.
  echo "== Slurm sweep =="
  ctest --preset release -L slurm --no-tests=error --output-on-failure || failed+=("Slurm sweep")
fi

# The native core built for ARM phones, its headless suite under qemu-user with the pack of the
# debug build, and the JNI library's exports against the x86-64 one's.
exports_of() {
  nm -D --defined-only "$1" | awk '{print $2, $3}' | sort
}
run_arm() {
  local preset=$1
  echo "== $preset build =="
  if ! { bash scripts/setup.sh --arm && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" -j "$jobs"; }; then
    failed+=("$preset build")
    return
  fi
  echo "== $preset tests (qemu-user) =="
  ctest --preset "$preset" -j "$jobs" || failed+=("$preset tests")
  if ! diff <(exports_of build/debug/libquillmarsh.so) <(exports_of "build/$preset/libquillmarsh.so"); then
    echo "libquillmarsh.so of $preset exports other symbols than the x86-64 one" >&2
    failed+=("$preset exports")
  fi
}
for preset in "${arm_presets[@]}"; do
  run_arm "$preset"
done

echo "== fuzz smoke =="
if ! bash scripts/fuzz.sh --smoke; then
  failed+=("fuzz smoke")
fi

echo "== web build =="
# The page packages the pack of the debug build (the same bytes from any build).
if bash scripts/setup.sh --web && cmake --preset web -DQM_NATIVE_ASSETS="$PWD/build/debug/assets" >/dev/null &&
  cmake --build --preset web -j "$jobs"; then
  echo "== web tests (node) =="
  ctest --preset web || failed+=("web tests")
  echo "== browser tests (headless Chromium) =="
  # One browser at a time: the page's test compares frames and plays against the game's own pace.
  QM_GAME="$PWD/build/debug/quillmarsh" QM_ASSETS="$PWD/build/debug/assets" \
    node --test --test-concurrency=1 tests/web/page.test.mjs tests/web/phone.test.mjs || failed+=("browser tests")
else
  failed+=("web build")
fi

if ((${#failed[@]} > 0)); then
  echo "== failed: ${failed[*]} ==" >&2
  exit 1
fi
echo "== debug, asan, the soak, the Slurm sweep, ${arm_presets[*]}, fuzz smoke and web: every test passed =="
