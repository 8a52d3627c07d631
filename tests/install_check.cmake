# Installs the editor into a temporary prefix and validates what the desktop needs from it.
set(prefix ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(id org.kavrelleditor.editor)
foreach(file bin/kavrell-editor share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
        share/icons/hicolor/16x16/apps/${id}.png share/icons/hicolor/32x32/apps/${id}.png
        share/icons/hicolor/48x48/apps/${id}.png share/icons/hicolor/scalable/apps/${id}.svg
        share/kavrell-editor/window.png)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate and appstreamcli are needed (desktop-file-utils, appstream)")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/${id}.desktop
                RESULT_VARIABLE desktop)
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${prefix}/share/metainfo/${id}.metainfo.xml
                RESULT_VARIABLE metainfo)
if(NOT desktop EQUAL 0 OR NOT metainfo EQUAL 0)
  message(FATAL_ERROR "validation failed")
endif()
