#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest and the demo's sessions; then the
# archive and storage tests under ThreadSanitizer (scripts/tsan.sh); then the README's other
# builds: the speed build (all but the test units it compiles alike; the demo's build is the same
# without the tests) and the fuzz build, whose clang sanitizers then check the demo's sessions and
# the tests that open windows, dialogs and menus again. No build may print a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/build_env.sh
build=${AMBRELON_BUILD_DIR:-build/asan}
release=${AMBRELON_RELEASE_BUILD_DIR:-build/release}
fuzz=${AMBRELON_FUZZ_BUILD_DIR:-build/fuzz}
strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
started=$SECONDS
stage_started=$SECONDS
# stage NAME: the time of the stage that ends here.
stage()
{
  echo "== $1: $((SECONDS - stage_started)) s (total $((SECONDS - started)) s)"
  stage_started=$SECONDS
}

# The demo's configuration (the speed build's, tests off) must configure too.
scratch=$(mktemp -d)
if ! cmake -S . -B "$scratch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBRELON_SANITIZE=OFF -DAMBRELON_TESTS=OFF \
  >"$scratch.log" 2>&1; then
  cat "$scratch.log"
  echo "test: the demo's build does not configure" >&2
  exit 1
fi
rm -rf "$scratch" "$scratch.log"
stage "the demo's configuration"

configure "$build" -DCMAKE_BUILD_TYPE=Debug -DAMBRELON_SANITIZE=ON "${strict[@]}"
build_clean "$build"
stage "the sanitizer build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
stage "its tests"
# The README's demo sessions, with this build's viewer and plugin.
demo_out="$build/demo-output"
rm -rf "$demo_out"
scripts/demo_sessions.sh "$build" "$demo_out" >"$build/demo-sessions.log" 2>&1 || {
  cat "$build/demo-sessions.log"
  exit 1
}
echo "demo sessions: passed (log: $build/demo-sessions.log)"
stage "the demo's sessions"
scripts/tsan.sh
stage "the ThreadSanitizer build and its tests"

# The speed build, as the README gives it: every program, library and benchmark (the demo's build
# is these without the tests). The test programs' units are the sanitizer build's, file for file,
# so they compile alike but where our code asks which build it is in (the macros below): those
# units are compiled here too.
configure "$release" -DCMAKE_BUILD_TYPE=Release -DAMBRELON_SANITIZE=OFF "${strict[@]}"
asks='NDEBUG|__OPTIMIZE__|__NO_INLINE__|__SANITIZE_|__has_feature|(^|[^[:alnum:]_])assert *\(|DEBUG_DEATH|__(asan|lsan|ubsan|tsan|sanitizer)_'
mapfile -t asking < <(grep -rlE "$asks" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
  --exclude-dir='build*' --exclude-dir=.git . | sed 's|^\./||')
differing=()
if ((${#asking[@]})); then
  # The sanitizer build's test objects that include one of them (ninja's record of each object's
  # files; the same object in the speed build).
  mapfile -t differing < <(ninja -C "$build" -t deps | awk -v tests="$build/test_programs.txt" -v asking="${asking[*]}" '
    BEGIN { while ((getline name < tests) > 0) program[name] = 1; n = split(asking, file, " ") }
    /^[^ ].*: #deps/ { object = $1; sub(/:$/, "", object); split(object, part, "CMakeFiles/");
                       name = part[2]; sub(/\.dir\/.*/, "", name); keep = (name in program); next }
    keep { for (i = 1; i <= n; i++)
             if ($1 == file[i] || substr($1, length($1) - length(file[i])) == "/" file[i]) { print object; keep = 0 } }' |
    sort -u)
fi
echo "test units that depend on the build: ${differing[*]:-none}"
build_clean "$release" ambrelon_programs "${differing[@]}"
stage "the speed build"
# The fuzz build, as the README gives it (scripts/deps.sh installs clang).
CC=clang CXX=clang++ configure "$fuzz" -DAMBRELON_FUZZ=ON -DAMBRELON_TESTS=OFF "${strict[@]}"
build_clean "$fuzz"
stage "the fuzz build"

# clang's sanitizers find what GCC's miss (its vptr check looks at every member access, in
# destructors too): the demo's sessions run again with the fuzz build's viewer and plugin, and with
# its libraries the suites that open windows, forms, dialogs and menus: the topics window and its
# menus in the viewer, the plugin's dialogs, the class library's windows and the component suite.
# The same folder with the tests on builds only the test programs that hold them: the libraries and
# programs above stay as they are.
clang_programs=(test_host test_gui test_platform_controls test_platform_dx)
clang_suites=(
  TopicsWindowTest TopicsWindowPictures DueDateEditorTest TopicsWindowInputTest TopicsWindowPlaceTest
  TopicsCommentsTest TopicsCommentsPictures TopicsModalTest EveryMenu/TopicsMenuTest TopicsOpenEditorsTest
  TopicsEditorsUnderAnotherUserTest TopicsRefreshTest TopicsHeldKeysTest CommandScopeTest
  PluginDialogHostTest PluginHintWindowTest WindowSessionTest
  EditListsTest CheckListTest ColorHolderTest DocumentReferenceTest FormCheckboxesTest PictureViewTest
  PictureViewButtons WorkAreaTest
  ModalTest PopupTest DialogTest DialogKeyTest MessageOrderTest ScreenDialogsTest LifetimeTest FocusTest
  ScreenTest
  'Dx[A-Za-z]*Test'
)
CC=clang CXX=clang++ configure "$fuzz" -DAMBRELON_FUZZ=ON -DAMBRELON_TESTS=ON "${strict[@]}"
build_clean "$fuzz" "${clang_programs[@]}"
clang_demo_out="$fuzz/demo-output"
rm -rf "$clang_demo_out"
clang_status=0
# The fuzz build recovers from UndefinedBehaviorSanitizer's reports; here the first one ends the run
# (CTest gives the tests the same options).
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" scripts/demo_sessions.sh "$fuzz" "$clang_demo_out" \
  >"$fuzz/demo-sessions.log" 2>&1 || clang_status=$?
# Every name of the list must find a test, and the run must run some: a suite renamed or a
# program left out fails the stage instead of leaving it to pass on fewer tests, or none.
for suite in "${clang_suites[@]}"; do
  if ! ctest --test-dir "$fuzz" -N -R "^($suite)\\." | grep -E '^ *Test +#[0-9]+: ' >/dev/null; then
    echo "test: no test of $fuzz is of the suite $suite (scripts/test.sh, clang_suites)" >&2
    clang_status=1
  fi
done
clang_filter="^($(IFS='|' && echo "${clang_suites[*]}"))\\."
ctest --test-dir "$fuzz" -R "$clang_filter" --no-tests=error \
  --output-on-failure -j "$(nproc)" >"$fuzz/clang-tests.log" 2>&1 || clang_status=$?
# Any report fails the stage, even one that left its program's exit status alone.
reports='runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)|SUMMARY: [A-Za-z]*Sanitizer'
for log in "$fuzz/demo-sessions.log" "$fuzz/clang-tests.log" "$fuzz/Testing/Temporary/LastTest.log"; do
  if grep -qE "$reports" "$log"; then
    grep -E "$reports" "$log" | head -20
    echo "test: a sanitizer report in $log" >&2
    clang_status=1
  fi
done
if ((clang_status)); then
  cat "$fuzz/demo-sessions.log" "$fuzz/clang-tests.log"
  exit 1
fi
echo "clang's sanitizers: no report (logs: $fuzz/demo-sessions.log, $fuzz/clang-tests.log)"
stage "the demo's sessions and the window tests under clang's sanitizers"
