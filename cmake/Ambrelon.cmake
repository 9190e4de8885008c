# Helpers shared by the folders' CMakeLists.

# Sources of one folder (not its tests/), picked up as files are added.
function(ambrelon_sources out dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# Library sources of a folder; a folder without any yet gets an empty unit so its target exists.
function(ambrelon_library_sources out dir)
  ambrelon_sources(_srcs "${dir}")
  if(NOT _srcs)
    set(_empty "${CMAKE_CURRENT_BINARY_DIR}/empty_unit.cpp")
    file(WRITE "${_empty}" "// This folder has no sources yet.\n")
    set(_srcs "${_empty}")
  endif()
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# A static library of the plugin's own code, from the .cpp files of the calling folder.
function(ambrelon_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  ambrelon_library_sources(_srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# One GoogleTest program from every .cpp of <folder>/tests, registered with CTest.
# Tests get AMBRELON_SHARED_DIR (the shared/ folder) and AMBRELON_TEST_OUTPUT (PNGs and
# other files a person may look at) as compile definitions.
# X11: tests that need an X server, registered as one test labelled x11. Where xvfb-run is
# installed the program runs on an X server of its own (AMBRELON_OWN_X_SERVER=1 lets it change that
# server's keyboard layout); elsewhere it uses DISPLAY and its tests skip themselves without one.
function(ambrelon_test name)
  if(NOT AMBRELON_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "X11" "DIR" "DEPS" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  endif()
  ambrelon_sources(_srcs "${T_DIR}")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    AMBRELON_SHARED_DIR="${AMBRELON_SHARED_DIR}"
    AMBRELON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    AMBRELON_TEST_OUTPUT="${PROJECT_BINARY_DIR}/test-output")
  set(_env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(NOT T_X11)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "${_env}")
    return()
  endif()
  find_program(AMBRELON_XVFB_RUN xvfb-run)
  list(APPEND _env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/x11_leaks.supp")
  if(AMBRELON_XVFB_RUN)
    add_test(NAME ${name} COMMAND "${AMBRELON_XVFB_RUN}" -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset"
      "$<TARGET_FILE:${name}>")
    list(APPEND _env "AMBRELON_OWN_X_SERVER=1")
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS x11 TIMEOUT 600 ENVIRONMENT "${_env}")
endfunction()


# A plugin library for tests: its sources with the plugin's load hook, exporting only what the
# export map (MAP) names.
function(ambrelon_probe_plugin name)
  cmake_parse_arguments(P "" "MAP;OUTPUT_NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES} "${PROJECT_SOURCE_DIR}/plugin/library/library_entry.cpp")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${P_DEPS})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden LINK_DEPENDS "${P_MAP}")
  if(P_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  endif()
  target_link_options(${name} PRIVATE "LINKER:--version-script=${P_MAP}")
endfunction()
