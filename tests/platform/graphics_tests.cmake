# Tests of the graphics library, over a trivial host.
foreach(_t graphics_test graphics_raster_test graphics_text_test)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${_t}.cpp)
    ondara_test(${_t} ${CMAKE_CURRENT_LIST_DIR}/${_t}.cpp ${CMAKE_CURRENT_LIST_DIR}/fake_host.cpp)
    target_link_libraries(${_t} PRIVATE ondara_platform)
  endif()
endforeach()
