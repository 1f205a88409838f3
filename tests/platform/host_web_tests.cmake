# The browser host's test: both web pages built with emscripten, served on 127.0.0.1 and driven
# in the system's Chromium (through playwright-core), frame by frame against the replay runner.
# Registered only where emscripten, node, npm and chromium are found.
find_program(ONDARA_EMCMAKE emcmake)
find_program(ONDARA_NODE node)
find_program(ONDARA_NPM npm)
find_program(ONDARA_CHROMIUM NAMES chromium chromium-browser)
set(ONDARA_EMSCRIPTEN_NODE_PATH /usr/share/nodejs CACHE PATH
    "Where node finds the modules emscripten needs (Debian's acorn)")

if(ONDARA_EMCMAKE AND ONDARA_NODE AND ONDARA_NPM AND ONDARA_CHROMIUM)
  set(_web ${CMAKE_BINARY_DIR}/host_web)
  add_test(NAME host_web.setup
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${_web}
            -DEMCMAKE=${ONDARA_EMCMAKE} -DNPM=${ONDARA_NPM}
            -DNODE_PATH=${ONDARA_EMSCRIPTEN_NODE_PATH}
            -P ${CMAKE_CURRENT_LIST_DIR}/hosts/web/setup.cmake)
  set_tests_properties(host_web.setup PROPERTIES FIXTURES_SETUP host_web TIMEOUT 900)

  # English at scale 2, Italian at scale 1: the pointer mapping at two scales.
  set(_viewport_en 1400x1100)
  set(_viewport_it 900x600)
  foreach(edition en it)
    add_test(NAME host_web.user_session_${edition}
      COMMAND ${ONDARA_NODE} ${CMAKE_CURRENT_LIST_DIR}/hosts/web/host_web_test.mjs
              --edition ${edition} --pages ${_web}/pages
              --replay $<TARGET_FILE:ondara_replay_${edition}>
              --archive ${CMAKE_SOURCE_DIR}/data/NOMI.RTM
              --node-dir ${_web}/node --chromium ${ONDARA_CHROMIUM}
              --work ${_web}/session_${edition} --viewport ${_viewport_${edition}})
    set_tests_properties(host_web.user_session_${edition} PROPERTIES
      FIXTURES_REQUIRED host_web TIMEOUT 300)
  endforeach()
endif()
