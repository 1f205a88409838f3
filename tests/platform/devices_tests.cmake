# Tests of the mouse driver, the keyboard and the other devices, and of the two hosts.
ondara_test(mouse_driver_test ${CMAKE_CURRENT_LIST_DIR}/mouse_driver_test.cpp)
target_link_libraries(mouse_driver_test PRIVATE ondara_host_script)
ondara_test(keyboard_test ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp)
target_link_libraries(keyboard_test PRIVATE ondara_host_script)
ondara_test(devices_test ${CMAKE_CURRENT_LIST_DIR}/devices_test.cpp)
target_link_libraries(devices_test PRIVATE ondara_host_script)
ondara_test(host_script_test ${CMAKE_CURRENT_LIST_DIR}/host_script_test.cpp)
target_link_libraries(host_script_test PRIVATE ondara_host_script)
