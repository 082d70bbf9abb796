# SPDX-License-Identifier: GPL-3.0-or-later
# Runs velmora-replay on each *.script beside this file and compares its output
# and exit status with the matching *.expected (last line: "exit N").
file(GLOB scripts ${SCRIPTS}/*.script)
foreach(script IN LISTS scripts)
  string(REGEX REPLACE "\\.script$" ".expected" expected_file "${script}")
  execute_process(COMMAND ${REPLAY} ${script} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  file(READ ${expected_file} expected)
  set(actual "${out}exit ${rc}\n")
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "velmora-replay ${script}:\n--- expected\n${expected}--- actual\n${actual}")
  endif()
endforeach()

# The same script read from standard input gives the same output.
execute_process(COMMAND ${REPLAY} INPUT_FILE ${SCRIPTS}/menu-and-errors.script OUTPUT_VARIABLE out RESULT_VARIABLE rc)
file(READ ${SCRIPTS}/menu-and-errors.expected expected)
if(NOT "${out}exit ${rc}\n" STREQUAL expected)
  message(FATAL_ERROR "velmora-replay reading standard input differs from reading the file")
endif()
