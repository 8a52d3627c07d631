# SPDX-License-Identifier: GPL-3.0-or-later
# CLI11 and nlohmann-json, the header-only libraries of kavrell-data's command line, its JSON and
# the command lines of the tools. Sets CLI11_FOUND and nlohmann_json_FOUND.
find_package(CLI11 CONFIG QUIET)
find_package(nlohmann_json CONFIG QUIET)
if(CMAKE_CROSSCOMPILING AND NOT CLI11_FOUND AND EXISTS /usr/include/CLI/CLI.hpp
   AND EXISTS /usr/include/nlohmann/json.hpp)
  # Both libraries are headers only, installed by Debian for the host. The cross compiler gets
  # their own two folders, through links, and never the host's other headers.
  set(host_headers ${PROJECT_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${host_headers})
  foreach(folder CLI nlohmann)
    file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
  endforeach()
  add_library(kavrell_header_libraries INTERFACE)
  target_include_directories(kavrell_header_libraries SYSTEM INTERFACE ${host_headers})
  add_library(CLI11::CLI11 ALIAS kavrell_header_libraries)
  add_library(nlohmann_json::nlohmann_json ALIAS kavrell_header_libraries)
  set(CLI11_FOUND TRUE)
  set(nlohmann_json_FOUND TRUE)
endif()

# xxHash, the checksum of a mod's base files, used as headers only (XXH_INLINE_ALL): Debian's
# header for the host serves the cross compiler too, through a folder of its own that holds only
# it. Sets xxHash_FOUND.
# A cross build finds no header of the host's by itself: it is looked for where Debian puts it.
if(CMAKE_CROSSCOMPILING AND EXISTS /usr/include/xxhash.h)
  set(XXHASH_INCLUDE_DIR /usr/include)
else()
  find_path(XXHASH_INCLUDE_DIR xxhash.h)
endif()
if(XXHASH_INCLUDE_DIR)
  add_library(kavrell_xxhash INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    set(xxhash_headers ${PROJECT_BINARY_DIR}/host-headers-xxhash)
    file(MAKE_DIRECTORY ${xxhash_headers})
    file(CREATE_LINK ${XXHASH_INCLUDE_DIR}/xxhash.h ${xxhash_headers}/xxhash.h SYMBOLIC)
    target_include_directories(kavrell_xxhash SYSTEM INTERFACE ${xxhash_headers})
  else()
    target_include_directories(kavrell_xxhash SYSTEM INTERFACE ${XXHASH_INCLUDE_DIR})
  endif()
  set(xxHash_FOUND TRUE)
endif()
