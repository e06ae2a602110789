# Trains "T" with the L-shaped stroke in a fresh configuration folder, then draws the same stroke
# again: it is now recognised as the trained "T" (whose default action opens a new tab), not as
# the built-in "L".
#   cmake -DTOOL=... -DRECORDING=... -DWORK=<empty folder> -P train_then_draw.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} --config ${WORK} --train T ${RECORDING}
                OUTPUT_VARIABLE training RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/templates.json
   OR NOT EXISTS ${WORK}/templates.backup.json)
  message(FATAL_ERROR "training run failed (${status}) or left no template files:\n${training}")
endif()
if(training MATCHES "인식|key ")
  message(FATAL_ERROR "a training stroke must not be recognised or run an action:\n${training}")
endif()
execute_process(COMMAND ${TOOL} --config ${WORK} ${RECORDING}
                OUTPUT_VARIABLE drawing RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT drawing MATCHES "log 인식 T \\(1\\.00\\)\nkey cmd\\+t\n")
  message(FATAL_ERROR "the trained letter was not recognised:\n${drawing}")
endif()
