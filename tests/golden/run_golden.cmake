# Replays one recording and compares the printed lines with the expected file.
#   cmake -DTOOL=... -DRECORDING=... -DEXPECTED=... [-DARGS=...] [-DSTDIN=1] [-DUPDATE=1]
#         -P run_golden.cmake
# STDIN gives the tool the recording on its standard input ("-") instead of by name.
separate_arguments(extra UNIX_COMMAND "${ARGS}")
if(STDIN)
  execute_process(COMMAND ${TOOL} ${extra} - INPUT_FILE ${RECORDING}
                  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${TOOL} ${extra} ${RECORDING}
                  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
endif()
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
