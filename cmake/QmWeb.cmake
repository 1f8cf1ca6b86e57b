# The browser build (emscripten, cmake/WebToolchain.cmake): the browser backends beside the engine
# and the game, the page, and the asset pack packaged apart from the code. The asset generator is a
# native program: the pack comes from a native build (QM_NATIVE_ASSETS), so changing an asset
# repackages the data without relinking the code.
set(QM_NATIVE_ASSETS "${CMAKE_SOURCE_DIR}/build/release/assets" CACHE PATH
  "Asset pack written by a native build (cmake --build --preset release --target qm_assets)")

qm_collect_sources(QM_WEB_SOURCES engine/render/gl engine/app/web engine/audio/openal engine/storage/web)
qm_library(qm_web ${QM_WEB_SOURCES})
target_link_libraries(qm_web PUBLIC qm_engine)
target_link_libraries(qm_web INTERFACE -lopenal -lidbfs.js)

set(QM_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
add_executable(quillmarsh app/web/main.cpp app/web/PageState.cpp app/Options.cpp app/OptionTable.cpp
  app/script/StrictNumber.cpp app/ScreenNotice.cpp app/ScriptedEvents.cpp)
# The page reports the points a player touches as the tutorial player of drive/ finds them.
target_link_libraries(quillmarsh PRIVATE qm_drive qm_game qm_web)
set_target_properties(quillmarsh PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QM_WEB_PAGE_DIR}")
set(QM_WEB_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=['_main','_qm_web_state']"
  "--pre-js=${CMAKE_SOURCE_DIR}/app/web/profile.js")
target_link_options(quillmarsh PRIVATE ${QM_WEB_LINK_OPTIONS})
set_property(TARGET quillmarsh APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/app/web/profile.js")

# The data packages: the pack without the Korean font and the page's icons, and the Korean font
# alone (loaded by the page only for Korean). Both carry the TrueType fonts cut down to the
# characters the game shows.
find_program(QM_FILE_PACKAGER file_packager.py PATHS ${QM_EMSCRIPTEN_ROOT}/tools REQUIRED NO_DEFAULT_PATH)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# fontTools cuts the fonts: Debian's python3-fonttools, for the system's Python when the one found
# first lacks it.
set(QM_FONT_PYTHON "")
foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
  execute_process(COMMAND ${candidate} -c "import fontTools.subset" RESULT_VARIABLE status
    OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(QM_FONT_PYTHON ${candidate})
    break()
  endif()
endforeach()
if(NOT QM_FONT_PYTHON)
  message(FATAL_ERROR "The page's fonts are cut with fontTools: apt-get install python3-fonttools")
endif()
set(QM_KOREAN_FONT fonts/NanumGothic.ttf)
set(QM_PAGE_FONTS "${CMAKE_BINARY_DIR}/page-fonts")
file(GLOB_RECURSE QM_NATIVE_ASSET_FILES CONFIGURE_DEPENDS "${QM_NATIVE_ASSETS}/*")
add_custom_command(
  OUTPUT ${QM_PAGE_FONTS}/stamp
  COMMAND ${QM_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/web_subset_fonts.py ${QM_NATIVE_ASSETS} ${QM_PAGE_FONTS}
  COMMAND ${CMAKE_COMMAND} -E touch ${QM_PAGE_FONTS}/stamp
  DEPENDS ${QM_NATIVE_ASSET_FILES} ${CMAKE_SOURCE_DIR}/cmake/web_subset_fonts.py
  COMMENT "Cutting the fonts down to the characters the game shows"
  VERBATIM)
add_custom_command(
  OUTPUT ${QM_WEB_PAGE_DIR}/quillmarsh.data ${QM_WEB_PAGE_DIR}/quillmarsh.data.js
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web_pack_assets.py ${QM_FILE_PACKAGER}
    ${QM_NATIVE_ASSETS} quillmarsh.data quillmarsh.data.js ${QM_PAGE_FONTS} ${QM_KOREAN_FONT} icons
  DEPENDS ${QM_NATIVE_ASSET_FILES} ${QM_PAGE_FONTS}/stamp ${CMAKE_SOURCE_DIR}/cmake/web_pack_assets.py
  WORKING_DIRECTORY ${QM_WEB_PAGE_DIR}
  COMMENT "Packaging the asset pack for the page"
  VERBATIM)
add_custom_command(
  OUTPUT ${QM_WEB_PAGE_DIR}/quillmarsh-ko.data ${QM_WEB_PAGE_DIR}/quillmarsh-ko.data.js
  COMMAND ${Python3_EXECUTABLE} ${QM_FILE_PACKAGER} quillmarsh-ko.data
    --preload ${QM_PAGE_FONTS}/NanumGothic.ttf@/assets/${QM_KOREAN_FONT} --js-output=quillmarsh-ko.data.js
  DEPENDS ${QM_PAGE_FONTS}/stamp
  WORKING_DIRECTORY ${QM_WEB_PAGE_DIR}
  COMMENT "Packaging the Korean font for the page"
  VERBATIM)
# The page around the code: its HTML, the manifest and the icons of the pack, and the service worker
# that keeps the page for offline play under the content hash of every file it serves.
set(QM_WEB_ICONS ${QM_NATIVE_ASSETS}/icons)
file(GLOB QM_WEB_ICON_FILES CONFIGURE_DEPENDS "${QM_WEB_ICONS}/*")
add_custom_command(
  OUTPUT ${QM_WEB_PAGE_DIR}/index.html ${QM_WEB_PAGE_DIR}/manifest.webmanifest ${QM_WEB_PAGE_DIR}/service-worker.js
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web_page.py ${QM_WEB_PAGE_DIR}
    ${CMAKE_SOURCE_DIR}/app/web/service-worker.js ${CMAKE_SOURCE_DIR}/app/web/shell.html
    ${CMAKE_SOURCE_DIR}/app/web/manifest.webmanifest ${QM_WEB_ICONS}
  DEPENDS quillmarsh ${QM_WEB_PAGE_DIR}/quillmarsh.data ${QM_WEB_PAGE_DIR}/quillmarsh-ko.data
    ${CMAKE_SOURCE_DIR}/cmake/web_page.py ${CMAKE_SOURCE_DIR}/app/web/service-worker.js
    ${CMAKE_SOURCE_DIR}/app/web/shell.html ${CMAKE_SOURCE_DIR}/app/web/manifest.webmanifest ${QM_WEB_ICON_FILES}
  COMMENT "Writing the page and its service worker"
  VERBATIM)
add_custom_target(qm_web_data ALL DEPENDS ${QM_WEB_PAGE_DIR}/service-worker.js)

if(QM_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
