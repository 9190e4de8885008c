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

# Precompiled headers. Nearly all of a translation unit's text is the C++ library and the
# platform's class-library headers (tests add GoogleTest), so each kind of unit can reuse one
# header compiled once: the product's from a small library, the tests' from a small program, each
# built with the flags of the units that reuse it. Off by default: in the sanitizer build with
# debug information the time goes into code generation, and loading the large precompiled headers
# cost more than the parsing they saved. ccache caches units built with them only when its
# sloppiness allows pch_defines and time_macros (scripts/test.sh sets that).
option(AMBRELON_PCH "Compile the common headers once (precompiled headers)" OFF)
set(AMBRELON_PRODUCT_PCH_HEADERS
    <algorithm> <functional> <map> <memory> <string> <vector>
    "${PROJECT_SOURCE_DIR}/platform/rtl/classes.h" "${PROJECT_SOURCE_DIR}/platform/rtl/sysutils.h")
set(AMBRELON_TEST_PCH_HEADERS
    ${AMBRELON_PRODUCT_PCH_HEADERS} <filesystem> <fstream> <gtest/gtest.h>
    "${PROJECT_SOURCE_DIR}/platform/win32/windows.h" "${PROJECT_SOURCE_DIR}/platform/gfx/graphics.h"
    "${PROJECT_SOURCE_DIR}/platform/controls/forms.h" "${PROJECT_SOURCE_DIR}/platform/controls/stdctrls.h"
    "${PROJECT_SOURCE_DIR}/platform/controls/menus.h")

# The one-unit target whose precompiled header the others reuse (made on first use).
function(ambrelon_pch_source out name)
  set(_src "${PROJECT_BINARY_DIR}/pch/${name}.cpp")
  if(NOT EXISTS "${_src}")
    file(WRITE "${_src}" "${ARGN}\n")
  endif()
  set(${out} "${_src}" PARENT_SCOPE)
endfunction()

# Has target reuse the precompiled header of its kind (product or test).
function(ambrelon_reuse_pch target kind)
  if(NOT AMBRELON_PCH)
    return()
  endif()
  set(_carrier ambrelon_${kind}_pch)
  if(NOT TARGET ${_carrier})
    ambrelon_pch_source(_src ${kind} "int main() { return 0; } // carries a precompiled header")
    if(kind STREQUAL "test")
      # An executable, so that its code model (PIE) is that of the test programs.
      add_executable(${_carrier} "${_src}")
      target_link_libraries(${_carrier} PRIVATE ambrelon-platform GTest::gtest)
      ambrelon_test_definitions(${_carrier})
      set(_headers ${AMBRELON_TEST_PCH_HEADERS})
    else()
      add_library(${_carrier} OBJECT "${_src}")
      target_link_libraries(${_carrier} PRIVATE Threads::Threads)
      set(_headers ${AMBRELON_PRODUCT_PCH_HEADERS})
    endif()
    target_include_directories(${_carrier} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_precompile_headers(${_carrier} PRIVATE ${_headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_carrier})
endfunction()

# A static library of the plugin's own code, from the .cpp files of the calling folder.
function(ambrelon_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  ambrelon_library_sources(_srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  ambrelon_reuse_pch(${name} product)
endfunction()

function(ambrelon_test_definitions name)
  target_compile_definitions(${name} PRIVATE
    AMBRELON_SHARED_DIR="${AMBRELON_SHARED_DIR}"
    AMBRELON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    AMBRELON_TEST_OUTPUT="${PROJECT_BINARY_DIR}/test-output")
endfunction()

# One GoogleTest program from every .cpp of <folder>/tests (or DIR), registered with CTest.
# Tests get AMBRELON_SHARED_DIR (the shared/ folder) and AMBRELON_TEST_OUTPUT (PNGs and
# other files a person may look at) as compile definitions. SOURCES adds units from elsewhere; with
# the tests off nothing is made, so a caller never names the program itself.
# LONG_SUITES: suites that run for minutes; CTest starts them first, so that no core waits for one
# at the end (a fresh clone has no record of how long each test took).
# SHARDS: Suite=N runs that suite as N CTest tests, each a GoogleTest shard of it (every case in
# one of them), so that no test of CTest runs longer than a few minutes on a loaded machine.
# Every test runs with LOCPATH naming the build's own locales (cmake/test_locales.cmake), which the
# program waits for.
# X11: tests that need an X server, labelled x11. Where xvfb-run is installed each CTest test runs
# on an X server of its own (AMBRELON_OWN_X_SERVER=1 lets it change that server's keyboard layout);
# elsewhere it uses DISPLAY and its tests skip themselves without one.
function(ambrelon_test name)
  if(NOT AMBRELON_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "X11" "DIR" "DEPS;SOURCES;LONG_SUITES;SHARDS" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  endif()
  ambrelon_sources(_srcs "${T_DIR}")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs} ${T_SOURCES})
  set_property(GLOBAL APPEND PROPERTY AMBRELON_TEST_PROGRAMS ${name})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  ambrelon_test_definitions(${name})
  ambrelon_reuse_pch(${name} test)
  add_dependencies(${name} ambrelon_test_locales)
  # LeakSanitizer's tracer crashed at the exit of test_host after some runs of tests ("Tracer caught
  # signal 11") while it walked the dynamic thread-local storage it tracks; untracked, that storage
  # is no root of the leak check, which can then only report more, never less.
  set(_env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
           "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" "LOCPATH=${AMBRELON_TEST_LOCALES_DIR}")
  set(_leaks glibc_leaks.supp)
  set(_launcher "")
  set(_labels "")
  if(T_X11)
    # Xlib's names (Window, Display, Time) are the platform's too: each file is compiled alone.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    set(_leaks x11_leaks.supp)
    set(_labels x11)
    find_program(AMBRELON_XVFB_RUN xvfb-run)
    if(AMBRELON_XVFB_RUN)
      # Each program's servers are looked for from a number of its own, so that tests started
      # together rarely try the same one (xvfb-run -a then tries the next).
      get_property(_servers GLOBAL PROPERTY AMBRELON_X11_SERVERS)
      if(NOT _servers)
        set(_servers 100)
      endif()
      math(EXPR _next "${_servers} + 40")
      set_property(GLOBAL PROPERTY AMBRELON_X11_SERVERS ${_next})
      set(_launcher "${AMBRELON_XVFB_RUN}" -n ${_servers} -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset")
      list(APPEND _env "AMBRELON_OWN_X_SERVER=1")
    endif()
  endif()
  # Quiet about the leaks it was told to pass over: the tests read their child programs' output.
  list(APPEND _env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/${_leaks}:print_suppressions=0")
  # One CTest test per suite (or shard): a process per test cost more than most tests (a sanitized
  # program starts and checks for leaks in about a CPU-second), and a suite's tests share their
  # fixture.
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT "set(_name [==[${name}]==])
set(_program [==[$<TARGET_FILE:${name}>]==])
set(_suites_file [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(_environment [==[${_env}]==])
set(_launcher [==[${_launcher}]==])
set(_labels [==[${_labels}]==])
set(_long [==[${T_LONG_SUITES}]==])
set(_shards [==[${T_SHARDS}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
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

# The target ambrelon_programs: everything a build makes but the GoogleTest programs (libraries,
# the viewer, the plugin and its probes, benchmarks, galleries), and test_programs.txt in the build
# folder naming those. The test programs' units are the same in every configuration, so a speed
# build need compile only those whose sources depend on it (scripts/test.sh).
function(ambrelon_programs_target)
  get_property(_tests GLOBAL PROPERTY AMBRELON_TEST_PROGRAMS)
  string(REPLACE ";" "\n" _lines "${_tests}")
  file(WRITE "${PROJECT_BINARY_DIR}/test_programs.txt" "${_lines}\n")
  set(_targets "")
  set(_dirs "${PROJECT_SOURCE_DIR}")
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subdirs DIRECTORY "${_dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_here DIRECTORY "${_dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _here)
      get_target_property(_excluded ${_target} EXCLUDE_FROM_ALL)
      if(NOT _target IN_LIST _tests AND NOT _excluded)
        list(APPEND _targets ${_target})
      endif()
    endforeach()
  endwhile()
  add_custom_target(ambrelon_programs)
  add_dependencies(ambrelon_programs ${_targets})
endfunction()
