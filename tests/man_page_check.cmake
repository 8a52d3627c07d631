# SPDX-License-Identifier: GPL-3.0-or-later
# Reads a manual page as man shows it, with every warning of groff on: it must give none, and
# must document each command and the sections a reader looks for, and every subcommand and long
# option that the program's --help lists.
# The page in docs/ reads as the installed one does: its footer names the version.
# Arguments: MAN (the program), PAGE (the page as the build installs it), SOURCE (the page in
# docs/), VERSION (the project's), PROGRAM (kavrell-data).
foreach(page ${PAGE} ${SOURCE})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                          ${MAN} -E UTF-8 -l ${page}
                  OUTPUT_VARIABLE shown COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "[^\n]*\n*$" footer "${shown}")
  if(NOT footer MATCHES "kavrell-data ${VERSION} " OR shown MATCHES "@[A-Z_]+@")
    message(FATAL_ERROR "${page} does not show the version ${VERSION} in its footer: ${footer}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                        ${MAN} --warnings -E UTF-8 -l ${PAGE}
                RESULT_VARIABLE shown OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
if(NOT shown EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man shows ${PAGE} with warnings (exit ${shown}):\n${warnings}")
endif()
foreach(expected "SYNOPSIS" "COMMANDS" "UNITS CSV" "LISTS CSV" "CSV DIALECTS" "EXIT STATUS"
                 "EXAMPLES" "units [EQUIPMENT]" "lists [EXE]" "check" "diff" "import-units CSV"
                 "import-lists CSV" "picture [EXE]")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page lacks \"${expected}\":\n${text}")
  endif()
endforeach()

# What --help offers, the manual documents: each subcommand, and each long option of each.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "Subcommands:.*" listed "${help}")
string(REGEX MATCHALL "\n  [a-z-]+" subcommands "${listed}")
if(subcommands STREQUAL "")
  message(FATAL_ERROR "no subcommands found in the --help of ${PROGRAM}:\n${help}")
endif()
foreach(subcommand ${subcommands})
  string(STRIP "${subcommand}" subcommand)
  execute_process(COMMAND ${PROGRAM} ${subcommand} --help OUTPUT_VARIABLE help
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
  foreach(option ${subcommand} ${options})
    string(FIND "${text}" "${option}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the manual page does not document \"${option}\" of ${subcommand}")
    endif()
  endforeach()
endforeach()
