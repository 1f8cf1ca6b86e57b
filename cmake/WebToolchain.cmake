# The browser build: emscripten's toolchain with the libraries scripts/web-deps.sh built into
# build/web-deps, and node as the runner of the test programs.
find_program(QM_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${QM_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE QM_EMSCRIPTEN_ROOT
  OUTPUT_STRIP_TRAILING_WHITESPACE)
include(${QM_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(QM_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps" ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH "${QM_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${QM_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Node 20's fetch breaks this emscripten's loader of the wasm file.
find_program(QM_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${QM_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

# emcc's JavaScript optimiser needs Debian's node modules (acorn), which a node from elsewhere does
# not look for.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
