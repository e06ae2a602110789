# Replays as the Linux program and checks what its first-run bindings start on the simulated
# GNOME desktop: the L-shaped stroke trained as "M" opens the default mail client and trained as
# "F" the file manager; bound to an application nobody installed, it says so.
#   cmake -DTOOL=... -DRECORDING=... -DWORK=<folder> -P linux_launch.cmake
function(replay_trained letter expected)
  set(folder ${WORK}/${letter})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${TOOL} --desktop linux --config ${folder} --train ${letter} ${RECORDING}
                  OUTPUT_QUIET RESULT_VARIABLE status)
  execute_process(COMMAND ${TOOL} --desktop linux --config ${folder} ${RECORDING}
                  OUTPUT_VARIABLE drawing RESULT_VARIABLE status2)
  if(NOT status EQUAL 0 OR NOT status2 EQUAL 0 OR NOT drawing MATCHES "${expected}")
    message(FATAL_ERROR "trained ${letter} (${status}, ${status2}) printed:\n${drawing}")
  endif()
endfunction()

replay_trained(M "log 인식 M \\(1\\.00\\)\nrun thunderbird\n")
replay_trained(F "log 인식 F \\(1\\.00\\)\nrun nautilus --new-window\n")

set(folder ${WORK}/missing)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
file(WRITE ${folder}/config.json
     "{\"enabled\":true,\"drawEnabled\":true,\"moveEnabled\":true,\"threshold\":0.75,"
     "\"moveSpeed\":1.6,\"defaultsVersion\":3,\"actions\":[{\"id\":"
     "\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"letter\":\"L\",\"kind\":\"openApp\","
     "\"value\":\"KakaoTalk\",\"enabled\":true}]}")
execute_process(COMMAND ${TOOL} --desktop linux --config ${folder} ${RECORDING}
                OUTPUT_VARIABLE drawing RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT drawing MATCHES "log 인식 L \\(0\\.93\\)\nlog 앱을 찾을 수 없음: KakaoTalk\n$")
  message(FATAL_ERROR "a missing application was not reported (${status}):\n${drawing}")
endif()
