# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page of a program is its own --help, turned into a man page by help2man, so the two
# cannot disagree. The program runs on the offscreen platform, as no display may be at hand.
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
