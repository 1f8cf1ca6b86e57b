#!/usr/bin/env bash
# Builds the third-party libraries of the browser build with emcc into build/web-deps (include/,
# lib/, lib/pkgconfig/): SQLite, FreeType and pugixml from Debian's own sources (apt-get source),
# nlohmann-json and stb from the installed headers, GoogleTest from its installed sources. Run by
# scripts/setup.sh --web; does nothing when the folder is complete.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
src="$deps/src"
stamp="$deps/complete"
[ -f "$stamp" ] && exit 0

mkdir -p "$src" "$deps/include" "$deps/lib/pkgconfig"
cd "$src"
for package in sqlite3 freetype pugixml; do
  if ! compgen -G "$package-[0-9]*/" >/dev/null; then
    apt-get source -qq "$package" >/dev/null
  fi
done
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cflags="-O2"

echo "== web deps: sqlite3 =="
sqlite=$(compgen -G "sqlite3-[0-9]*/" | head -n1)
(
  cd "$sqlite"
  if [ ! -f sqlite3.c ]; then
    mkdir -p native && cd native
    ../configure --quiet >/dev/null
    make -s sqlite3.c >/dev/null
    cp sqlite3.c sqlite3.h ..
  fi
)
# No threads, no shared-memory file locking in the browser's file system: WAL keeps its index in
# the heap (exclusive locking mode is set by the store on this platform).
emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$sqlite/sqlite3.c" -o sqlite3.o
emar rcs "$deps/lib/libsqlite3.a" sqlite3.o
cp "$sqlite/sqlite3.h" "$deps/include/"

echo "== web deps: freetype =="
freetype=$(compgen -G "freetype-[0-9]*/" | head -n1)
emcmake cmake -S "$freetype" -B freetype-build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_HARFBUZZ=ON >/dev/null
cmake --build freetype-build -j "$jobs" >/dev/null
cmake --install freetype-build >/dev/null

echo "== web deps: pugixml =="
pugixml=$(compgen -G "pugixml-[0-9]*/" | head -n1)
emcmake cmake -S "$pugixml" -B pugixml-build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_CXX_FLAGS=-fwasm-exceptions >/dev/null
cmake --build pugixml-build -j "$jobs" >/dev/null
cmake --install pugixml-build >/dev/null

echo "== web deps: googletest =="
# The test program runs under node in the web build.
emcmake cmake -S /usr/src/googletest -B googletest-build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
  -DCMAKE_CXX_FLAGS=-fwasm-exceptions -Dgtest_disable_pthreads=ON >/dev/null
cmake --build googletest-build -j "$jobs" >/dev/null
cmake --install googletest-build >/dev/null

echo "== web deps: nlohmann-json and stb =="
rm -rf "$deps/include/nlohmann" "$deps/include/stb" "$deps/share/cmake/nlohmann_json"
cp -r /usr/include/nlohmann "$deps/include/"
mkdir -p "$deps/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
cp -r /usr/include/stb "$deps/include/"
# One object per library, so a program that carries one of them itself takes only the others.
for part in image image_write vorbis; do
  upper=$(echo "$part" | tr a-z A-Z)
  printf '#define STB_%s_IMPLEMENTATION\n#include <stb_%s.h>\n' "$upper" "$part" >"stb_$part.c"
  emcc $cflags -I"$deps/include/stb" -c "stb_$part.c" -o "stb_$part.o"
done
rm -f "$deps/lib/libstb.a"
emar rcs "$deps/lib/libstb.a" stb_image.o stb_image_write.o stb_vorbis.o
cat >"$deps/lib/pkgconfig/stb.pc" <<EOF
Name: stb
Description: single-file image and audio libraries, built with emcc
Version: 0.0
Libs: -L$deps/lib -lstb
Cflags: -I$deps/include/stb
EOF
touch "$stamp"
echo "== web deps built in $deps =="
