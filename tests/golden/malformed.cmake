# Runs the tool on RECORDING (on its standard input with STDIN) and expects it to stop with
# status 2 and a one-line error naming line LINE (3 unless given).
if(NOT DEFINED LINE)
  set(LINE 3)
endif()
if(STDIN)
  execute_process(COMMAND ${TOOL} - INPUT_FILE ${RECORDING} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${TOOL} ${RECORDING} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 2 OR NOT err MATCHES "^velkintouch-replay: line ${LINE}: [^\n]+\n$")
  message(FATAL_ERROR "expected a one-line error naming line ${LINE} and status 2, got ${status}: ${err}")
endif()
