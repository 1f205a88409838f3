# Mouse driver, keyboard, speaker, clocks, console, exit and heap, and the machine that holds
# them with the display and the graphics state (sources added to ondara_platform).
target_sources(ondara_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mouse_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machine.cpp)
