#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and plays with. As root it installs what is
# missing; otherwise it prints the exact install line and fails. With --web it also sets up the
# browser build: emscripten, Chromium and the sources of the libraries, which it builds with emcc
# into build/web-deps (scripts/web-deps.sh), and the browser test's driver from the npm registry.
# With --arm it sets up the ARM builds: the machine takes the arm64 and armhf architectures, and the
# cross compilers, qemu-user and the libraries of those architectures that the headless core and its
# tests link.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web=false
arm=false
case "${1:-}" in
  "") ;;
  --web) web=true ;;
  --arm) arm=true ;;
  *)
    echo "usage: scripts/setup.sh [--web | --arm]" >&2
    exit 2
    ;;
esac

PACKAGES=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  libsqlite3-dev sqlite3 zlib1g-dev libstb-dev libpugixml-dev nlohmann-json3-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libvorbis-dev
  xvfb xauth libgl1-mesa-dri
  fonts-dejavu-core fonts-nanum
  openjdk-17-jdk-headless
  python3-matplotlib
  tzdata
  slurm-wlm munge
)
if $web; then
  PACKAGES+=(emscripten chromium dpkg-dev tcl8.6 python3-fonttools)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

ARM_ARCHITECTURES=(arm64 armhf)
ARM_LIBRARIES=(libsqlite3-dev libfreetype-dev libpugixml-dev libstb-dev libgtest-dev libgmock-dev libgmp-dev)
new_architectures=()
if $arm; then
  PACKAGES+=(crossbuild-essential-arm64 crossbuild-essential-armhf qemu-user)
  for architecture in "${ARM_ARCHITECTURES[@]}"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
      new_architectures+=("$architecture")
    fi
    for library in "${ARM_LIBRARIES[@]}"; do
      PACKAGES+=("$library:$architecture")
    done
  done
fi

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# The web libraries come from Debian's sources: apt-get source needs deb-src lines for the archive
# the machine already uses.
needs_sources=false
if $web && [ ! -f "$root/build/web-deps/complete" ] &&
  ! grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  needs_sources=true
fi

if [ ${#missing[@]} -gt 0 ] || $needs_sources || [ ${#new_architectures[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    if [ ${#new_architectures[@]} -gt 0 ]; then
      echo "The ARM builds need the machine to take their architectures; add them with:" >&2
      for architecture in "${new_architectures[@]}"; do
        echo "  sudo dpkg --add-architecture $architecture" >&2
      done
      echo "  sudo apt-get update" >&2
    fi
    if [ ${#missing[@]} -gt 0 ]; then
      echo "Missing packages. Install them with:" >&2
      echo "  sudo apt-get install -y ${missing[*]}" >&2
    fi
    if $needs_sources; then
      echo "The web build needs Debian's source lines (deb-src); add them with:" >&2
      echo "  sudo sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources" \
        "| sudo tee /etc/apt/sources.list.d/debian-src.sources && sudo apt-get update" >&2
    fi
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  for architecture in "${new_architectures[@]}"; do
    dpkg --add-architecture "$architecture"
  done
  if $needs_sources; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        >/etc/apt/sources.list.d/debian-src.sources
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
    fi
  fi
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

if $web; then
  cd "$root"
  bash scripts/web-deps.sh
  # The browser test's driver, at the version the lock file names (it drives the system Chromium).
  if [ ! -d node_modules/playwright-core ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
fi
