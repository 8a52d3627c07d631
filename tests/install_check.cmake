# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the editor into a temporary prefix and validates what the desktop needs from it.
set(prefix ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(id org.kavrelleditor.editor)
set(expected bin/kavrell-editor share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
             share/icons/hicolor/scalable/apps/${id}.svg share/kavrell-editor/window.png)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate and appstreamcli are needed (desktop-file-utils, appstream)")
endif()
# Hints and warnings count too: each names something a desktop shows wrongly or not at all.
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/${id}.desktop
                RESULT_VARIABLE desktop OUTPUT_VARIABLE desktop_report ERROR_VARIABLE desktop_report)
execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --strict --no-net
                        ${prefix}/share/metainfo/${id}.metainfo.xml
                RESULT_VARIABLE metainfo OUTPUT_VARIABLE metainfo_report ERROR_VARIABLE metainfo_report)
if(NOT desktop EQUAL 0 OR NOT desktop_report STREQUAL "" OR NOT metainfo EQUAL 0)
  message(FATAL_ERROR "validation failed:\n${desktop_report}${metainfo_report}")
endif()
