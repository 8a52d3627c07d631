# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the build folder into the Debian package with cpack and checks what a user gets from it:
# the files in their places, dependencies computed from the program's libraries, no lintian
# error, and a program that starts from the unpacked package and names its version.
# Arguments: BUILD_DIR, VERSION, CPACK, DPKG_DEB, LINTIAN, GZIP.
foreach(tool CPACK DPKG_DEB LINTIAN GZIP)
  if(NOT ${tool})
    message(FATAL_ERROR "cpack, dpkg-deb, lintian and gzip are needed (cmake, dpkg, lintian, gzip)")
  endif()
endforeach()

set(work ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${work})
execute_process(COMMAND ${CPACK} -G DEB -B ${work} WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE packed OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB deb ${work}/kavrell-editor_${VERSION}_*.deb)
list(LENGTH deb count)
if(NOT packed EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no package kavrell-editor_${VERSION}_*.deb:\n${log}")
endif()

execute_process(COMMAND ${DPKG_DEB} --show --showformat=\${Package}|\${Depends} ${deb}
                OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
if(NOT fields MATCHES "^kavrell-editor\\|.*libqt6widgets6 \\(>= [^)]+\\).*libstdc\\+\\+6")
  message(FATAL_ERROR "package name or computed dependencies wrong: ${fields}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
set(id org.kavrelleditor.editor)
set(expected bin/kavrell-editor share/applications/${id}.desktop
             share/metainfo/${id}.metainfo.xml share/icons/hicolor/scalable/apps/${id}.svg
             share/man/man1/kavrell-editor.1.gz share/doc/kavrell-editor/copyright
             bin/kavrell-data share/man/man1/kavrell-data.1.gz
             share/doc/kavrell-editor/changelog.gz share/doc/kavrell-editor/README.md)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
foreach(file ${expected})
  string(FIND "${listing}" " ./usr/${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not in the package: /usr/${file}\n${listing}")
  endif()
endforeach()

execute_process(COMMAND ${LINTIAN} ${deb} RESULT_VARIABLE clean OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT clean EQUAL 0)
  message(FATAL_ERROR "lintian finds errors in the package:\n${report}")
endif()
message(STATUS "lintian:\n${report}")

set(root ${work}/root)
execute_process(COMMAND ${DPKG_DEB} --extract ${deb} ${root} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${root}/usr/bin/kavrell-editor --version
                RESULT_VARIABLE started OUTPUT_VARIABLE version ERROR_VARIABLE errors TIMEOUT 60)
if(NOT started EQUAL 0 OR NOT version STREQUAL "kavrell-editor ${VERSION}\n")
  message(FATAL_ERROR "the packed program did not name version ${VERSION} (exit ${started}):\n${version}${errors}")
endif()
execute_process(COMMAND ${root}/usr/bin/kavrell-data --version
                RESULT_VARIABLE started OUTPUT_VARIABLE version ERROR_VARIABLE errors TIMEOUT 60)
if(NOT started EQUAL 0 OR NOT version STREQUAL "kavrell-data ${VERSION}\n")
  message(FATAL_ERROR "the packed kavrell-data did not name version ${VERSION} (exit ${started}):\n${version}${errors}")
endif()

# The unpacked kavrell-data finds its drawing program where the package put it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${root}/usr/bin/kavrell-data picture
                        ${BUILD_DIR}/no-such-game.exe -o ${work}/table.png
                RESULT_VARIABLE drawn OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT errors MATCHES "Cannot read the game executable")
  message(FATAL_ERROR "the packed kavrell-data did not start its drawing program (exit ${drawn}):\n${errors}")
endif()

# kavrell-data's manual page is written by hand: its commands, columns, exit statuses, example.
execute_process(COMMAND ${GZIP} -dc ${root}/usr/share/man/man1/kavrell-data.1.gz OUTPUT_VARIABLE man
                COMMAND_ERROR_IS_FATAL ANY)
foreach(expected "\\.TH KAVRELL-DATA 1 [^\n]*\"kavrell-data ${VERSION}\"" "\\.SH UNITS CSV"
                 "\\.SH EXIT STATUS" "\\.SH EXAMPLES" "import\\\\-lists")
  if(NOT man MATCHES "${expected}")
    message(FATAL_ERROR "kavrell-data's manual page lacks ${expected}:\n${man}")
  endif()
endforeach()

# The editor's manual page is made from --help; it must carry what --help tells of the Wine prefix.
execute_process(COMMAND ${GZIP} -dc ${root}/usr/share/man/man1/kavrell-editor.1.gz OUTPUT_VARIABLE man
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT man MATCHES "\\.SH NAME\nkavrell-editor .*WINEPREFIX")
  message(FATAL_ERROR "the manual page lacks its name or the Wine prefix:\n${man}")
endif()
