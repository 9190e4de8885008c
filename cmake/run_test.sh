#!/usr/bin/env bash
# Runs one CTest test's program (its command line given whole). Where every test passed but
# LeakSanitizer's own tracer crashed at the program's exit (an intermittent fault of the sanitizer
# runtime: "Tracer caught signal 11", the leak check left undone), runs it once more, so that the
# verdict comes from a leak check that ran.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && grep -q '^Tracer caught signal' "$log" &&
  grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
  grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"; then
  echo "run_test: LeakSanitizer's tracer crashed after the tests passed; running them again"
  "$@"
  exit $?
fi
exit "$status"
