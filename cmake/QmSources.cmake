# qm_collect_sources(OUT dir...): every .cpp directly in each folder.
function(qm_collect_sources OUT)
  set(result "")
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${OUT} ${result} PARENT_SCOPE)
endfunction()

# A static library of the given sources, which include headers by their path from the top of the
# tree.
function(qm_library NAME)
  add_library(${NAME} STATIC ${ARGN})
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
