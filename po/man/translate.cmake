# Translates the manual pages that a po4a configuration names, into DESTINATION/man/LANG/, and
# stops with a message naming each catalogue that does not translate its page whole (a message
# of the page missing, untranslated or fuzzy), rather than let a page fall back to English.
#
# Included when configuring, or run on its own:
#   cmake -DPO4A=po4a -DSOURCE_DIR=TREE -DCONFIG=TREE/po/man/po4a.cfg -DDESTINATION=DIR -P translate.cmake
# Sets TRANSLATED_PAGES to the pages made, each "NAME;LANG;PATH" flattened into one list of
# triples, and TRANSLATED_MASTERS to "NAME;MASTER" pairs (the master relative to SOURCE_DIR).
foreach(_needed PO4A SOURCE_DIR CONFIG DESTINATION)
  if(NOT DEFINED ${_needed})
    message(FATAL_ERROR "translate.cmake: ${_needed} is not set")
  endif()
endforeach()

# The languages and the pages, as the configuration names them: the pages' lines read
#   [type: man] MASTER $lang:man/$lang/NAME.1.in pot=NAME   (every language of [po4a_langs])
#   [type: man] MASTER it:man/it/NAME.1.in pot=NAME         (one language)
file(STRINGS ${CONFIG} _languages REGEX "^\\[po4a_langs\\]")
string(REGEX REPLACE "^\\[po4a_langs\\] *" "" _languages "${_languages}")
separate_arguments(_languages UNIX_COMMAND "${_languages}")
file(STRINGS ${CONFIG} _page_lines REGEX "^\\[type: *man\\]")

# A page left over from an earlier run must not stand in for one po4a refuses now.
file(REMOVE_RECURSE ${DESTINATION}/man)
file(MAKE_DIRECTORY ${DESTINATION})
execute_process(
  COMMAND ${PO4A} --no-update --srcdir ${SOURCE_DIR} --destdir ${DESTINATION} ${CONFIG}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE _status OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "po4a could not translate the manual pages of ${CONFIG}:\n${_said}")
endif()

set(TRANSLATED_PAGES)
set(TRANSLATED_MASTERS)
set(_refused)
foreach(_line IN LISTS _page_lines)
  if(NOT _line MATCHES "^\\[type: *man\\] +([^ ]+) +([^ :]+):man/[^ ]+/([^ /]+)\\.1\\.in +pot=([^ ]+)")
    message(FATAL_ERROR "${CONFIG}: a page's line not in the form this build reads: ${_line}")
  endif()
  set(_master ${CMAKE_MATCH_1})
  set(_name ${CMAKE_MATCH_3})
  if(CMAKE_MATCH_2 STREQUAL "$lang")
    set(_page_languages ${_languages})
  else()
    set(_page_languages ${CMAKE_MATCH_2})
  endif()
  list(APPEND TRANSLATED_MASTERS ${_name} ${_master})
  foreach(_lang IN LISTS _page_languages)
    set(_page ${DESTINATION}/man/${_lang}/${_name}.1.in)
    if(NOT EXISTS ${_page})
      # po4a's own reason: "Discard man/de/ondara.1.in (95 of 96 strings; only 98% translated ...)"
      string(REGEX MATCH "Discard man/${_lang}/${_name}\\.1\\.in[^\n]*" _reason "${_said}")
      string(REPLACE ";" "," _reason "${_reason}")  # (not a CMake list)
      list(APPEND _refused "po/man/${_name}/${_lang}.po: ${_reason}")
      continue()
    endif()
    # The page starts with its title line, without the comment block po4a puts before it.
    file(READ ${_page} _text)
    string(REGEX REPLACE "^(\\.\\\\\"[^\n]*\n)+" "" _text "${_text}")
    file(WRITE ${_page} "${_text}")
    list(APPEND TRANSLATED_PAGES ${_name} ${_lang} ${_page})
  endforeach()
endforeach()
if(_refused)
  list(JOIN _refused "\n  " _refused)
  file(RELATIVE_PATH _config ${SOURCE_DIR} ${CONFIG})
  message(FATAL_ERROR
    "A manual page's translation is out of date with its page:\n  ${_refused}\n"
    "Bring the catalogues up to date from the top of the tree with\n"
    "  po4a --no-translations ${_config}\n"
    "then translate each new or fuzzy message (po/man/README.md).")
endif()
