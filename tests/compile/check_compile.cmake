# SPDX-License-Identifier: GPL-3.0-or-later
# A whole-number CalcValue constant outside the 16-bit range, or a run-time int,
# must fail to compile, and for that reason; the constants in range compile.
function(try_value define expect_ok)
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE_DIR} -D${define} ${SOURCE_DIR}/tests/compile/calc_value_constant.cpp
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "CalcValue with ${define} should compile:\n${err}")
  elseif(NOT expect_ok)
    if(rc EQUAL 0)
      message(FATAL_ERROR "CalcValue with ${define} compiled; it must not")
    elseif(NOT err MATCHES "constant expression")
      message(FATAL_ERROR "CalcValue with ${define} failed for another reason:\n${err}")
    endif()
  endif()
endfunction()

foreach(v 0 100 32767 -32768)
  try_value("VALUE=${v}" TRUE)
endforeach()
foreach(v 32768 -32769 40000 2147483647)
  try_value("VALUE=${v}" FALSE)
endforeach()
try_value("RUN_TIME" FALSE)
