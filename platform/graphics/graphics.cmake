# Graphics library, text and its built-in fonts; the code page 437 and UTF-8 tables (sources added to ondara_platform).
# The fonts are generated at build time by two small programs of our own from Debian's font
# data: the bitmap font from a VGA 8 x 8 console font (console-setup-linux), the stroked fonts
# from the Hershey fonts (hershey-fonts-data).
set(ONDARA_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH
    "8 x 8 PSF console font with a Unicode table, for the bitmap font")
set(ONDARA_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "Directory of the Hershey .jhf fonts")
set(_hershey_fonts ${ONDARA_HERSHEY_DIR}/rowmant.jhf ${ONDARA_HERSHEY_DIR}/rowmans.jhf
    ${ONDARA_HERSHEY_DIR}/futural.jhf)  # triplex, small, sans-serif

if(CMAKE_CROSSCOMPILING)
  # A cross build (the browser build) runs the generators built for the build machine.
  include(ExternalProject)
  set(_tools_dir ${CMAKE_BINARY_DIR}/font_tools)
  ExternalProject_Add(ondara_font_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/platform/hosts/web/font_tools
    BINARY_DIR ${_tools_dir}
    CMAKE_ARGS -DONDARA_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_CXX_COMPILER=c++
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_tools_dir}/ondara_make_bitmap_font ${_tools_dir}/ondara_make_stroke_fonts)
  set(_make_bitmap_font ${_tools_dir}/ondara_make_bitmap_font)
  set(_make_stroke_fonts ${_tools_dir}/ondara_make_stroke_fonts)
  set(_bitmap_font_deps ondara_font_tools ${_make_bitmap_font})
  set(_stroke_fonts_deps ondara_font_tools ${_make_stroke_fonts})
else()
  find_package(ZLIB REQUIRED)
  add_executable(ondara_make_bitmap_font ${CMAKE_CURRENT_LIST_DIR}/fonts/make_bitmap_font.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/cp437.cpp)
  target_link_libraries(ondara_make_bitmap_font PRIVATE ZLIB::ZLIB)
  add_executable(ondara_make_stroke_fonts ${CMAKE_CURRENT_LIST_DIR}/fonts/make_stroke_fonts.cpp)
  set(_make_bitmap_font ondara_make_bitmap_font)
  set(_make_stroke_fonts ondara_make_stroke_fonts)
  set(_bitmap_font_deps ondara_make_bitmap_font)
  set(_stroke_fonts_deps ondara_make_stroke_fonts)
endif()

set(_font_dir ${CMAKE_CURRENT_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${_font_dir})
add_custom_command(
  OUTPUT ${_font_dir}/bitmap_font.cpp
  COMMAND ${_make_bitmap_font} ${ONDARA_CONSOLE_FONT} ${_font_dir}/bitmap_font.cpp
  DEPENDS ${_bitmap_font_deps} ${ONDARA_CONSOLE_FONT}
  COMMENT "Generating the 8 x 8 bitmap font"
  VERBATIM)
add_custom_command(
  OUTPUT ${_font_dir}/stroke_fonts.cpp
  COMMAND ${_make_stroke_fonts} ${_font_dir}/stroke_fonts.cpp ${_hershey_fonts}
  DEPENDS ${_stroke_fonts_deps} ${_hershey_fonts}
  COMMENT "Generating the stroked fonts"
  VERBATIM)

target_sources(ondara_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/graphics.cpp ${CMAKE_CURRENT_LIST_DIR}/private/raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp ${CMAKE_CURRENT_LIST_DIR}/cp437.cpp ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${_font_dir}/bitmap_font.cpp ${_font_dir}/stroke_fonts.cpp)
