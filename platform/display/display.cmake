# The frame and its palette, the PCX writer, the palette PNG's layout and files written whole
# (sources added to ondara_platform; the web page's files are its personal archive and kept
# choices).
target_sources(ondara_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
               ${CMAKE_CURRENT_LIST_DIR}/frame_pcx.cpp ${CMAKE_CURRENT_LIST_DIR}/indexed_png.cpp
               ${CMAKE_CURRENT_LIST_DIR}/whole_file.cpp)
if(NOT EMSCRIPTEN)
  # Frames saved as PNG files (the scripted host's shots); the browser build has no libpng.
  # libdeflate compresses the palette pictures' rows.
  find_package(PNG REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
  target_sources(ondara_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frame_png.cpp)
  target_link_libraries(ondara_platform PUBLIC PNG::PNG PRIVATE PkgConfig::LIBDEFLATE)
endif()
