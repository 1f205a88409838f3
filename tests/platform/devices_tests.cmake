# Tests of the mouse driver, the keyboard and the other devices, and of the two hosts.
ondara_test(mouse_driver_test ${CMAKE_CURRENT_LIST_DIR}/mouse_driver_test.cpp)
target_link_libraries(mouse_driver_test PRIVATE ondara_host_script)
ondara_test(keyboard_test ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp)
target_link_libraries(keyboard_test PRIVATE ondara_host_script)
ondara_test(devices_test ${CMAKE_CURRENT_LIST_DIR}/devices_test.cpp)
target_link_libraries(devices_test PRIVATE ondara_host_script)
ondara_test(host_script_test ${CMAKE_CURRENT_LIST_DIR}/host_script_test.cpp)
target_link_libraries(host_script_test PRIVATE ondara_host_script)

if(ONDARA_SDL)
  # Probe programs linked with the SDL host, driven by the window tests under their own Xvfb.
  add_executable(sdl_probe ${CMAKE_CURRENT_LIST_DIR}/sdl_probe.cpp)
  target_link_libraries(sdl_probe PRIVATE ondara_host_sdl ondara_host_sdl_main)
  add_executable(idle_probe ${CMAKE_CURRENT_LIST_DIR}/idle_probe.cpp)
  target_link_libraries(idle_probe PRIVATE ondara_host_sdl ondara_host_sdl_main)
  find_package(X11 REQUIRED)
  find_package(PNG REQUIRED)
  ondara_test(host_sdl_test ${CMAKE_CURRENT_LIST_DIR}/host_sdl_test.cpp)
  target_link_libraries(host_sdl_test PRIVATE X11::X11 PNG::PNG ${CMAKE_DL_LIBS})
  target_compile_definitions(host_sdl_test PRIVATE SDL_PROBE="$<TARGET_FILE:sdl_probe>"
                                                   IDLE_PROBE="$<TARGET_FILE:idle_probe>")
  add_dependencies(host_sdl_test sdl_probe idle_probe)
endif()
