# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file includes a folder that its own folder may not use, or Qt outside the code that
# draws. Every folder with code has its line below: a folder without one fails until it is given
# its place among the layers.

# The layers, each using only those above it.
set(uses_platform platform)
set(uses_formats ${uses_platform} formats)
# The operations on game data that print nothing, below both programs.
set(uses_gamedata ${uses_formats} gamedata)
set(uses_window ${uses_formats} window)
set(uses_editors ${uses_window} gamedata editors)
# The two views of the window model: Qt, and native Win32 for Windows.
set(uses_qtview ${uses_window} qtview)
set(uses_winview ${uses_window} winview)
set(uses_app ${uses_editors} qtview winview app)
# kavrell-data prints what the game data library does.
set(uses_cli ${uses_gamedata} cli)
# What the checks share: files built byte by byte, a reporter that keeps its messages, and
# the mod files' two JSON readings side by side.
set(uses_support ${uses_window} gamedata support)
# The demo drive generator and the window's picture; the fuzz targets and the benchmarks drive
# the editors as a user would; the tests may use anything.
set(uses_tools ${uses_editors} qtview winview tools)
set(uses_fuzz ${uses_editors} cli support fuzz)
set(uses_bench ${uses_editors} qtview support tools bench)
set(uses_tests ${uses_editors} qtview winview app cli support tools tests)

set(layers platform formats gamedata window editors qtview winview app cli support tools fuzz bench tests)

# Qt only where the window is drawn, in the tools and tests of the Qt window, and in the picture
# of kavrell-data.
set(qt_places "^(qtview|app|bench|tools/window_picture|tests/qtview|tests/app|cli/picture)")

set(problems "")
file(GLOB children RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
set(folders "")
foreach(child ${children})
  if(IS_DIRECTORY ${SOURCE_DIR}/${child} AND NOT child MATCHES "^(build|\\.)")
    list(APPEND folders ${child})
  endif()
endforeach()

foreach(folder ${folders})
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  if(sources AND NOT DEFINED uses_${folder})
    list(APPEND problems "${folder}/: a folder with code in no layer")
    continue()
  endif()
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include [\"<]")
    foreach(line ${includes})
      if(line MATCHES "^#include <Q" AND NOT source MATCHES "${qt_places}")
        list(APPEND problems "${source}: ${line} (Qt)")
      elseif(line MATCHES "^#include \"([A-Za-z_]+)/")
        list(FIND layers ${CMAKE_MATCH_1} isLayer)
        list(FIND uses_${folder} ${CMAKE_MATCH_1} allowed)
        if(NOT isLayer EQUAL -1 AND allowed EQUAL -1)
          list(APPEND problems "${source}: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  string(REPLACE ";" "\n" problems "${problems}")
  message(FATAL_ERROR "Includes against the layers:\n${problems}")
endif()
