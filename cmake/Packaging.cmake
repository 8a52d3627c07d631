# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the editor: `cpack -G DEB` in the build folder packs what the install
# rules install, below /usr. scripts/package.sh builds and checks it.
include(GNUInstallDirs)

# A Debian package names a maintainer with a mail address. The project has none of its own, so
# the package names who builds it: KAVRELL_PACKAGE_MAINTAINER when set, else DEBFULLNAME and
# DEBEMAIL as Debian's own tools read them, else the git identity of the source tree.
set(KAVRELL_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\" (empty: DEBFULLNAME and DEBEMAIL, else git's user)")
set(maintainer "${KAVRELL_PACKAGE_MAINTAINER}")
if(NOT maintainer AND DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
if(NOT maintainer)
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE address OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(name AND address)
      set(maintainer "${name} <${address}>")
    endif()
  endif()
endif()
if(NOT maintainer)
  message(STATUS "No package maintainer known: set KAVRELL_PACKAGE_MAINTAINER to build the Debian package")
endif()

# The files Debian wants of every package beside the program: the licence in its machine-readable
# form, and the changelog (the version is native, so it is changelog.gz). The changelog's date is
# SOURCE_DATE_EPOCH when set, for a reproducible package.
if(UNIX AND NOT APPLE)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in changelog_head LIMIT_COUNT 1)
  if(NOT changelog_head MATCHES "^kavrell-editor \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog.in has no entry for version ${PROJECT_VERSION}")
  endif()
  set(KAVRELL_PACKAGE_MAINTAINER_NAME "${maintainer}")
  string(TIMESTAMP KAVRELL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(changelog ${PROJECT_BINARY_DIR}/debian/changelog)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${changelog} @ONLY)
  find_program(GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${changelog}.gz COMMAND ${GZIP} -9nc ${changelog} > ${changelog}.gz
                     DEPENDS ${changelog} VERBATIM)
  add_custom_target(kavrell-editor-changelog ALL DEPENDS ${changelog}.gz)
  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/kavrell-editor)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${changelog}.gz
                ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${docdir})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrell-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the unit data of the war game Kavrell")
set(CPACK_PACKAGE_DESCRIPTION
    "The unit editor shows one unit of the game's equipment file at a time, with
its name, class, attack and defence values, movement, fuel, ammunition, cost,
dates, picture and animation, and saves, appends and copies units.

Two more editors change the purchase lists that the game keeps inside its
executable: the full editor edits the list of one country and unit type at a
time, and the fast editor overwrites single slots of the table by unit name.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
# Not "games": that section is for games themselves, installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window is laid out for Liberation Sans; Qt draws it with another face where it is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
