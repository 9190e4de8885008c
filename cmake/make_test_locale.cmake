# Makes one test locale (cmake/test_locales.cmake): cmake -DLOCALEDEF=... -DSOURCE=pl_PL
# -DCHARMAP=UTF-8 -DFOLDER=<folder>/pl_PL.utf8 -DLOG=<folder>/pl_PL.UTF-8.log -P make_test_locale.cmake
# The locale is written beside its folder and renamed into place whole, so that an interrupted
# build leaves no half locale. A locale that cannot be made leaves localedef's words in LOG and no
# folder; the build goes on (the tests that need it skip themselves, quoting LOG).
set(_partial "${FOLDER}.partial")
file(REMOVE_RECURSE "${_partial}")
if(NOT LOCALEDEF)
  file(WRITE "${LOG}" "localedef was not found (Debian's libc-bin and locales packages provide it)\n")
  message(STATUS "Cannot make the test locale ${SOURCE}.${CHARMAP}: no localedef (${LOG})")
  return()
endif()
# -c: written even where the source draws warnings (exit code 1).
execute_process(COMMAND "${LOCALEDEF}" -i "${SOURCE}" -c -f "${CHARMAP}" "${_partial}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
file(WRITE "${LOG}" "localedef -i ${SOURCE} -c -f ${CHARMAP} (exit code ${_result}):\n${_said}")
if(NOT (_result EQUAL 0 OR _result EQUAL 1) OR NOT EXISTS "${_partial}/LC_TIME" OR NOT EXISTS "${_partial}/LC_CTYPE")
  file(REMOVE_RECURSE "${_partial}")
  message(STATUS "Cannot make the test locale ${SOURCE}.${CHARMAP} (${LOG})")
  return()
endif()
file(REMOVE_RECURSE "${FOLDER}")
file(RENAME "${_partial}" "${FOLDER}")
