# Tests of what the hosts share: the named keys, the frame pacer, the checked date, the key wait.
ondara_test(hosts_shared_test
  ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_pacer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/today_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_key_test.cpp)
target_link_libraries(hosts_shared_test PRIVATE ondara_host_script)
