# Runs velkintouch-recognize on one input and checks what it did.
#   TOOL, INPUT: the program and the input file
#   STDIN: when true the input is piped in and the argument is "-"
#   EXPECTED_STATUS: the exit status
#   EXPECTED_OUTPUT: a file holding the expected standard output (with status 0)
# A failure must leave standard output empty and say why in one line on standard error.
if(STDIN)
  execute_process(COMMAND ${TOOL} - INPUT_FILE ${INPUT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${TOOL} ${INPUT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
endif()
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}\n${out}${err}")
endif()
if(EXPECTED_OUTPUT)
  file(READ ${EXPECTED_OUTPUT} expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output:\n${out}expected:\n${expected}")
  endif()
endif()
if(NOT status EQUAL 0)
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "output on failure:\n${out}")
  endif()
  if(NOT err MATCHES "^velkintouch-recognize: [^\n]+\n$")
    message(FATAL_ERROR "not a one-line error:\n${err}")
  endif()
endif()
