# Installs playwright-core and axe-core as the lock file here pins them into NODE_DIR, again only
# when the lock changed (no browser download: the tests drive the system's Chromium).
#   cmake -DSOURCE=... -DNODE_DIR=... -DNPM=... -P setup.cmake
set(lock ${SOURCE}/package-lock.json)
set(installed ${NODE_DIR}/installed-package-lock.json)
file(MAKE_DIRECTORY ${NODE_DIR})
if(EXISTS ${installed} AND EXISTS ${NODE_DIR}/node_modules/axe-core/package.json)
  file(SHA256 ${lock} want)
  file(SHA256 ${installed} have)
  if(want STREQUAL have)
    return()
  endif()
endif()
file(COPY ${SOURCE}/package.json ${lock} DESTINATION ${NODE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
                ${NPM} ci --no-audit --no-fund --prefix ${NODE_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ci failed (${result})")
endif()
file(COPY_FILE ${lock} ${installed})
