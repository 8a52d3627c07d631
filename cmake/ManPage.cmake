# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page of the editor is its own --help, turned into a man page by help2man, so the two
# cannot disagree. The program runs on the offscreen platform, as no display may be at hand.
# kavrell-data's manual documents far more than its --help and is written by hand.
include(GNUInstallDirs)
find_program(HELP2MAN help2man)
find_program(GZIP gzip)

function(kavrell_man_page target summary)
  if(NOT HELP2MAN OR NOT GZIP OR CMAKE_CROSSCOMPILING)
    message(STATUS "help2man or gzip not found, or a cross build: no manual page of ${target}")
    return()
  endif()
  set(man ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  add_custom_command(
    OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN} --no-info --section=1
            "--name=${summary}" --output=${man} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${man}
    DEPENDS ${target}
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# A manual page written by hand, read as it stands in docs/ as well as installed: it names the
# project's version itself, and the build stops when it names another. Gzipped and installed.
function(kavrell_written_man_page source)
  get_filename_component(name ${source} NAME)
  get_filename_component(program ${source} NAME_WE)
  file(STRINGS ${source} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"${program} ${PROJECT_VERSION}\"")
    message(FATAL_ERROR "${source} names another version than ${PROJECT_VERSION}: ${title}")
  endif()
  set(man ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${source} ${man} COPYONLY)
  if(NOT GZIP OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_custom_command(OUTPUT ${man}.gz COMMAND ${GZIP} -9nf -k ${man} DEPENDS ${man}
                     COMMENT "Packing the manual page ${name}" VERBATIM)
  add_custom_target(${name}-man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
