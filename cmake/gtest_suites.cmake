# Included by CTest for one test program (set by its generated include file: _name, _program,
# _suites_file, _environment, _launcher, _labels, _long, _shards): registers one test per GoogleTest
# suite, named "Suite.*" and running that suite alone, or for a suite of _shards ("Suite=N") N tests
# "Suite.*#K/N", each running one GoogleTest shard of it. The suites named in _long start before the
# others. The program's suites are kept in _suites_file until the program changes.
if(NOT EXISTS "${_program}")
  add_test("${_name}_NOT_BUILT" "${_name}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${_suites_file}" OR NOT "${_suites_file}" IS_NEWER_THAN "${_program}")
  execute_process(COMMAND "${_program}" --gtest_list_tests OUTPUT_VARIABLE _listing RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${_program} --gtest_list_tests failed (${_result}):\n${_listing}")
  endif()
  set(_found "")
  string(REPLACE "\n" ";" _lines "${_listing}")
  foreach(_line IN LISTS _lines)
    # A suite's line: its name and a dot, typed and parameterised suites with a comment after.
    if(_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      list(APPEND _found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${_suites_file}" "set(_suites [==[${_found}]==])\n")
endif()
include("${_suites_file}")

# register(TEST ENVIRONMENT): one CTest test running the current suite with that environment.
macro(register _test _env)
  add_test("${_test}" ${_launcher} "${_program}" "--gtest_filter=${_suite}.*")
  # A guard against a hang only: each test takes a few minutes at most on a loaded machine.
  set_tests_properties("${_test}" PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 900)
  if(_labels)
    set_tests_properties("${_test}" PROPERTIES LABELS "${_labels}")
  endif()
  # X server tests run for minutes too.
  list(FIND _long "${_suite}" _at)
  if(_at GREATER -1 OR _labels)
    set_tests_properties("${_test}" PROPERTIES COST 1000)
  endif()
endmacro()

foreach(_suite IN LISTS _suites)
  set(_count 1)
  foreach(_spec IN LISTS _shards)
    if(_spec MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL _suite)
      set(_count ${CMAKE_MATCH_2})
    endif()
  endforeach()
  if(_count EQUAL 1)
    register("${_suite}.*" "${_environment}")
  else()
    foreach(_shard RANGE 1 ${_count})
      math(EXPR _index "${_shard} - 1")
      register("${_suite}.*#${_shard}/${_count}"
               "${_environment};GTEST_TOTAL_SHARDS=${_count};GTEST_SHARD_INDEX=${_index}")
    endforeach()
  endif()
endforeach()
