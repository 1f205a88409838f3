# The frame and its palette (sources added to ondara_platform).
target_sources(ondara_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frame.cpp)
if(NOT EMSCRIPTEN)
  # Frames saved as PNG files (the scripted host's shots); the browser build has no libpng.
  find_package(PNG REQUIRED)
  target_sources(ondara_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frame_png.cpp)
  target_link_libraries(ondara_platform PUBLIC PNG::PNG)
endif()
