# The frame and its palette, the PCX writer and the palette PNG's layout (sources added to
# ondara_platform).
target_sources(ondara_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
               ${CMAKE_CURRENT_LIST_DIR}/frame_pcx.cpp ${CMAKE_CURRENT_LIST_DIR}/indexed_png.cpp)
if(NOT EMSCRIPTEN)
  # Frames saved as PNG files (the scripted host's shots) and picture files saved whole; the
  # browser build has no libpng and no files.
  find_package(PNG REQUIRED)
  target_sources(ondara_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frame_png.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/whole_file.cpp)
  target_link_libraries(ondara_platform PUBLIC PNG::PNG)
endif()
