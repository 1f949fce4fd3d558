# Refuses an include that reaches past a library's layers through the
# source tree itself: a quoted include is looked up beside the including
# file first, so "../app/X.h" in store/ would compile although the include
# folders hold no app/. Each quoted include that names an existing file
# relative to its includer must lie in one of the ALLOWED folders of ROOT.
#
#   cmake -DROOT=<source root> -DALLOWED="store;model" -DSOURCES="<files>" [-DSTAMP=<file>] -P CheckLayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)

set(refused "")
foreach(source IN LISTS SOURCES)
  if(NOT EXISTS "${source}")
    continue()
  endif()
  get_filename_component(folder "${source}" DIRECTORY)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    get_filename_component(resolved "${folder}/${included}" ABSOLUTE)
    if(NOT EXISTS "${resolved}")
      continue() # found through the include folders, which hold only the allowed layers
    endif()
    file(RELATIVE_PATH inside "${ROOT}" "${resolved}")
    string(REGEX REPLACE "/.*" "" top "${inside}")
    if(inside MATCHES "^\\.\\./" OR NOT top IN_LIST ALLOWED)
      string(APPEND refused "  ${source}: #include \"${included}\" reaches ${inside}, outside ${ALLOWED}\n")
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "An include crosses the layers (app -> export -> store -> model):\n${refused}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
