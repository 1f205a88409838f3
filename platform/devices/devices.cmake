# Mouse driver, keyboard, speaker, clocks, console, exit and heap (sources added to ondara_platform).
target_sources(ondara_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/mouse_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devices.cpp)
