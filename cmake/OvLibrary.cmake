# ov_library(name SOURCES ... [DEPS ...]): one static library. Code includes
# headers by folder from the source root ("packet/PacketState.h"), so that
# root is the include folder every library declares; DEPS are its own
# dependencies, passed on to whoever links it.
function(ov_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# ov_folder_library(name [EXCEPT file ...] [DEPS ...]): one static library
# made of every source file directly in the calling folder, less the files
# named after EXCEPT (which another library of the folder takes).
function(ov_folder_library name)
  cmake_parse_arguments(ARG "" "" "EXCEPT;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(file ${ARG_EXCEPT})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      message(FATAL_ERROR "${name}: ${file} is listed but not in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  ov_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()

# ov_sources(var file ...): the files named, in the calling folder.
function(ov_sources var)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()
