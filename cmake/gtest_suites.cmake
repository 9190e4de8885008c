# Included by CTest for one test program (set by its generated include file: _name, _program,
# _tests, _environment, _long): registers one test per GoogleTest suite, named "Suite.*" and running
# that suite alone; the suites named in _long start before the others. The listing is kept in
# _tests until the program changes.
if(NOT EXISTS "${_program}")
  add_test("${_name}_NOT_BUILT" "${_name}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${_tests}" OR NOT "${_tests}" IS_NEWER_THAN "${_program}")
  execute_process(COMMAND "${_program}" --gtest_list_tests OUTPUT_VARIABLE _listing RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${_program} --gtest_list_tests failed (${_result}):\n${_listing}")
  endif()
  set(_content "")
  string(REPLACE "\n" ";" _lines "${_listing}")
  foreach(_line IN LISTS _lines)
    # A suite's line: its name and a dot, typed and parameterised suites with a comment after.
    if(_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(_test "${CMAKE_MATCH_1}.*")
      string(APPEND _content "add_test([==[${_test}]==] [==[${_program}]==] [==[--gtest_filter=${_test}]==])\n"
                             "set_tests_properties([==[${_test}]==] PROPERTIES ENVIRONMENT [==[${_environment}]==])\n")
    endif()
  endforeach()
  file(WRITE "${_tests}" "${_content}")
endif()
include("${_tests}")
foreach(_suite IN LISTS _long)
  set_tests_properties("${_suite}.*" PROPERTIES COST 1000)
endforeach()
