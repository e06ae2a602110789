execute_process(COMMAND ${TOOL} ${RECORDING} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT err MATCHES "^velkintouch-replay: line 3: [^\n]+\n$")
  message(FATAL_ERROR "expected a one-line error naming line 3 and status 2, got ${status}: ${err}")
endif()
