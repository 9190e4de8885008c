# The locales the tests run in, made by the build into a folder of its own (the system's locales are
# left alone): CTest runs every test with LOCPATH naming that folder (ambrelon_test). With LOCPATH
# set, glibc reads no locale archive: it looks in LOCPATH's folders, then in its own folder
# (/usr/lib/locale), where Debian's C.utf8 lies; so every locale a test opens is made here, C.UTF-8
# too. The folder holds each locale under glibc's normalised name (pl_PL.utf8, pl_PL.iso88592),
# which opens under either spelling ("pl_PL.UTF-8", "pl_PL.utf8"); locales.txt naming them as
# setlocale takes them, one a line (platform/testkit/test_locales.h reads it); and NAME.log, what
# localedef said when it last made NAME. A locale is made once, when missing (or when localedef
# changes), each by a command of its own so that they are made side by side; one that cannot be made
# (no /usr/share/i18n without Debian's locales package) leaves its log, does not stop the build and
# is tried again by the next one, and the tests that need it skip themselves saying why.
set(AMBRELON_TEST_LOCALES_DIR "${PROJECT_BINARY_DIR}/locales")
# Those of the tests and those whose dates are written unlike the others': the time separator '.'
# (fi_FI), the designator before the time (ko_KR, zh_CN), text between the fields (ja_JP, ko_KR,
# zh_CN, hu_HU), other digits and calendars (ar_SA, fa_IR), a designator with full stops (fil_PH),
# and a code set other than UTF-8.
set(AMBRELON_TEST_LOCALES
    C.UTF-8 pl_PL.UTF-8 en_US.UTF-8 en_GB.UTF-8 de_DE.UTF-8 sv_SE.UTF-8 cs_CZ.UTF-8 hu_HU.UTF-8
    ja_JP.UTF-8 ko_KR.UTF-8 zh_CN.UTF-8 ar_SA.UTF-8 sw_KE.UTF-8 nl_NL.UTF-8 fa_IR.UTF-8 fi_FI.UTF-8
    es_ES.UTF-8 fr_FR.UTF-8 fil_PH.UTF-8 pl_PL.ISO-8859-2)

find_program(AMBRELON_LOCALEDEF localedef)
file(MAKE_DIRECTORY "${AMBRELON_TEST_LOCALES_DIR}")
string(REPLACE ";" "\n" _locale_lines "${AMBRELON_TEST_LOCALES}")
file(CONFIGURE OUTPUT "${AMBRELON_TEST_LOCALES_DIR}/locales.txt" CONTENT "${_locale_lines}\n" @ONLY)

set(_made "")
foreach(_locale IN LISTS AMBRELON_TEST_LOCALES)
  string(REGEX MATCH "^([^.]+)\\.(.+)$" _ "${_locale}")
  set(_source "${CMAKE_MATCH_1}")
  set(_charmap "${CMAKE_MATCH_2}")
  # glibc's normalised code set: lower-case letters and digits only.
  string(TOLOWER "${_charmap}" _normalised)
  string(REGEX REPLACE "[^a-z0-9]" "" _normalised "${_normalised}")
  set(_folder "${AMBRELON_TEST_LOCALES_DIR}/${_source}.${_normalised}")
  set(_depends "${CMAKE_CURRENT_LIST_DIR}/make_test_locale.cmake")
  if(AMBRELON_LOCALEDEF)
    list(APPEND _depends "${AMBRELON_LOCALEDEF}")
  endif()
  add_custom_command(
    OUTPUT "${_folder}/LC_TIME"
    COMMAND "${CMAKE_COMMAND}" "-DLOCALEDEF=${AMBRELON_LOCALEDEF}" "-DSOURCE=${_source}" "-DCHARMAP=${_charmap}"
            "-DFOLDER=${_folder}" "-DLOG=${AMBRELON_TEST_LOCALES_DIR}/${_locale}.log"
            -P "${CMAKE_CURRENT_LIST_DIR}/make_test_locale.cmake"
    DEPENDS ${_depends}
    COMMENT "Making the test locale ${_locale}"
    VERBATIM)
  list(APPEND _made "${_folder}/LC_TIME")
endforeach()
add_custom_target(ambrelon_test_locales DEPENDS ${_made})
# Made for the test programs only (they depend on it), never by the speed build's programs.
set_target_properties(ambrelon_test_locales PROPERTIES EXCLUDE_FROM_ALL TRUE)
