# Settings of the browser build (emscripten), read by the top-level CMakeLists.txt before the
# folders: the program's exit unwinds to the entry point as a C++ exception, so every object
# is compiled and linked with exceptions on; the window programs, tests and benchmarks are
# native only.
set(ONDARA_SDL OFF CACHE BOOL "Build the SDL host and the window programs" FORCE)
set(ONDARA_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(ONDARA_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Debian's emscripten runs its JavaScript optimiser with node, which finds its acorn here.
set(ONDARA_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds the modules emscripten needs")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${ONDARA_NODE_PATH})
