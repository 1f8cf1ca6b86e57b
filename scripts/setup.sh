#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and plays with. As root it installs what is
# missing; otherwise it prints the exact install line and fails.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  libsqlite3-dev libstb-dev libpugixml-dev nlohmann-json3-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libvorbis-dev
  xvfb xauth libgl1-mesa-dri
  fonts-dejavu-core fonts-nanum
  openjdk-17-jdk-headless
  python3-matplotlib
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
