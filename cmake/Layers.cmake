# Layers and rooms the build enforces.
#
# Libraries: each library sees its own folders and those of the libraries below it, never those
# above: it passes on an include root in the build tree that holds links to its own folders only.
# Rooms: inside a library, every source is compiled against an include root of its own room's
# (tests/layers/rooms.txt: a source's room is the longest folder listed there that holds it), which
# holds links to that room and to the folders its line names, nothing else. A wrong include is "No
# such file or directory" at once. Sources include by the path from the repository root
# ("platform/object/World.h"), never with "../" (tests/layers/layer_check.sh checks).
set(SALON_LAYER_ROOT "${PROJECT_BINARY_DIR}/layers")

# Links `root`/`dir` to the source folder `dir`; a link to a folder not made yet is kept dangling, so
# the folder joins once it exists.
function(salon_link_folder root dir)
  get_filename_component(parent "${root}/${dir}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  set(target "")
  if(IS_SYMLINK "${root}/${dir}")
    file(READ_SYMLINK "${root}/${dir}" target)
  endif()
  if(NOT target STREQUAL "${PROJECT_SOURCE_DIR}/${dir}")
    file(REMOVE_RECURSE "${root}/${dir}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
  endif()
endfunction()

# An include root holding links to `dirs` (whole top folders or sub-folders).
function(salon_include_root root)
  file(MAKE_DIRECTORY "${root}")
  set(dirs ${ARGN})
  foreach(d ${dirs})
    # a sub-folder whose top folder is linked whole is already there
    string(REGEX REPLACE "/.*" "" top "${d}")
    if(NOT d STREQUAL top AND top IN_LIST dirs)
      continue()
    endif()
    if(NOT d STREQUAL top AND IS_SYMLINK "${root}/${top}")
      file(REMOVE "${root}/${top}")
    endif()
    salon_link_folder("${root}" "${d}")
  endforeach()
endfunction()

# The rooms table.
file(STRINGS "${PROJECT_SOURCE_DIR}/tests/layers/rooms.txt" _room_lines REGEX "^[a-z]")
set(SALON_ROOMS "")
foreach(line ${_room_lines})
  string(STRIP "${line}" line)
  string(REGEX REPLACE "[ \t]+" ";" parts "${line}")
  list(POP_FRONT parts room)
  list(APPEND SALON_ROOMS "${room}")
  set(SALON_ROOM_SEES_${room} ${parts})
endforeach()

# The include root of a room (made on first use).
function(salon_room_root room out)
  string(REPLACE "/" "." leaf "${room}")
  set(root "${SALON_LAYER_ROOT}/rooms/${leaf}")
  salon_include_root("${root}" ${room} ${SALON_ROOM_SEES_${room}})
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# The room of a source path relative to the project root: the longest listed folder holding it.
function(salon_room_of rel out)
  set(best "")
  foreach(room ${SALON_ROOMS})
    string(LENGTH "${room}" n)
    string(LENGTH "${best}" b)
    string(FIND "${rel}" "${room}/" at)
    if(at EQUAL 0 AND n GREATER b)
      set(best "${room}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(salon_layer_include name)
  salon_include_root("${SALON_LAYER_ROOT}/${name}" ${ARGN})
  set(SALON_LAYER_INCLUDE_${name} "${SALON_LAYER_ROOT}/${name}" PARENT_SCOPE)
endfunction()

# Each source of `target` compiled against its room's include root. A source in no listed room is
# an error: every folder of a layer is named in the table.
function(salon_rooms_for target)
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${src}")
    if(rel MATCHES "^\\.\\." OR NOT rel MATCHES "\\.(cpp|cc)$")
      continue()
    endif()
    salon_room_of("${rel}" room)
    if(NOT room)
      message(FATAL_ERROR "${rel} lies in no room of tests/layers/rooms.txt: give its folder a line there")
    endif()
    salon_room_root("${room}" root)
    set_property(SOURCE "${src}" TARGET_DIRECTORY ${target} APPEND PROPERTY INCLUDE_DIRECTORIES "${root}")
  endforeach()
endfunction()

# A layer library: the static archive `name` of its folders' sources, and `name_whole`, what a
# program links (exported as Salon::<name>): the archive kept whole, with the layers below it whole
# as well. Types register themselves from static initialisers, so an object file that nothing
# references must still be linked, or content could not name its types; the whole-archive rule
# travels in the link interface, so a game that links Salon::kit the ordinary way gets it.
function(salon_library name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs "")
  foreach(d ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    message(FATAL_ERROR "salon_library(${name}): no sources in ${L_DIRS} below ${PROJECT_SOURCE_DIR}")
  endif()
  salon_layer_include(${name} ${L_DIRS})
  add_library(${name} STATIC ${srcs})
  # What links the library sees its folders (in the build tree the layer's own include root, once
  # installed the one include root of every layer); its own sources see their rooms only.
  target_include_directories(${name} INTERFACE "$<BUILD_INTERFACE:${SALON_LAYER_INCLUDE_${name}}>"
    "$<INSTALL_INTERFACE:${SALON_INSTALL_INCLUDEDIR}>")
  salon_rooms_for(${name})
  # Layers below are linked whole through their own `_whole` targets; libraries a header of this
  # layer exposes are public, those only its sources use are private.
  set(deps "")
  foreach(d ${L_DEPS})
    if(TARGET ${d}_whole)
      list(APPEND deps ${d}_whole)
    else()
      list(APPEND deps ${d})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${deps} PRIVATE ${L_PRIVATE_DEPS})
  target_compile_features(${name} PUBLIC cxx_std_20)
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${name}_archive)
  # Named by its exported name, which the build knows as an alias: the text of the rule is then
  # right in the build, in the build tree's export and in the installed one alike.
  add_library(Salon::${name}_archive ALIAS ${name})
  add_library(${name}_whole INTERFACE)
  target_link_libraries(${name}_whole INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,Salon::${name}_archive>")
  set_target_properties(${name}_whole PROPERTIES EXPORT_NAME ${name})
  add_library(Salon::${name} ALIAS ${name}_whole)
  set_property(GLOBAL APPEND PROPERTY SALON_EXPORTED_TARGETS ${name} ${name}_whole)
endfunction()
