# Prepares the browser host's test: builds both web pages with emscripten into the build tree
# and installs the pinned playwright-core beside them (no browser download: the test drives
# the system's Chromium).
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DEMCMAKE=... -DNPM=... -DNODE_PATH=... -DICON_TOOL=...
#         -DWERROR=ON|OFF (warnings as errors in the browser build, as in the native one)
#         -P setup.cmake
foreach(var SOURCE_DIR WORK_DIR EMCMAKE NPM NODE_PATH ICON_TOOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "setup.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
run(${CMAKE_COMMAND} -E env NODE_PATH=${NODE_PATH}
    ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -DCMAKE_BUILD_TYPE=Release
    -DONDARA_WEB_OUTPUT_DIR=${WORK_DIR}/pages -DONDARA_ICON_TOOL=${ICON_TOOL}
    -DONDARA_WERROR=${WERROR})
run(${CMAKE_COMMAND} -E env NODE_PATH=${NODE_PATH}
    ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target ondara_web -j ${jobs})

# playwright-core as the committed lock file pins it; installed again only when the lock changed.
set(node_dir ${WORK_DIR}/node)
set(lock ${SOURCE_DIR}/tests/platform/hosts/web/package-lock.json)
file(MAKE_DIRECTORY ${node_dir})
set(installed_lock ${node_dir}/installed-package-lock.json)
set(same FALSE)
if(EXISTS ${installed_lock} AND EXISTS ${node_dir}/node_modules/playwright-core/package.json)
  file(SHA256 ${lock} want)
  file(SHA256 ${installed_lock} have)
  if(want STREQUAL have)
    set(same TRUE)
  endif()
endif()
if(NOT same)
  file(COPY ${SOURCE_DIR}/tests/platform/hosts/web/package.json ${lock} DESTINATION ${node_dir})
  run(${CMAKE_COMMAND} -E env PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
      ${NPM} ci --no-audit --no-fund --prefix ${node_dir})
  file(COPY_FILE ${lock} ${installed_lock})
endif()
