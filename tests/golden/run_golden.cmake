# Replays one recording and compares the printed lines with the expected file.
#   cmake -DTOOL=... -DRECORDING=... -DEXPECTED=... [-DARGS=...] [-DUPDATE=1] -P run_golden.cmake
separate_arguments(extra UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${TOOL} ${extra} ${RECORDING}
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "replay of ${RECORDING} exited with ${status}: ${errors}")
endif()
if(UPDATE)
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "replay of ${RECORDING} printed:\n${actual}\nexpected:\n${expected}")
endif()
