#!/usr/bin/env bash
# Runs the demo's sessions (examples/demo.tls, then examples/topics.tls where the shared models are
# there) with the programs of one build and checks what they print and leave behind:
#     scripts/demo_sessions.sh BUILD_DIR OUTPUT_DIR
# scripts/demo.sh runs it on the demo's own build and scripts/test.sh on the sanitizer build, so the
# tests fail where the README's demo would.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
export AMBRELON_PLUGIN="$build/plugin/ambrelon.so"
export AMBRELON_DEMO_OUT="$out"
# The plugin's settings go below the demo's output, not into the user's own folders.
export AMBRELON_LOCAL_APPDATA="$out/local"
export AMBRELON_COMMON_APPDATA="$out/common"
export AMBRELON_SHARED_DIR="${AMBRELON_SHARED_DIR:-$root/../shared}"

failed=0
# expect FILE TEXT...: each TEXT stands in FILE as a fixed string.
expect()
{
  local file=$1 text
  shift
  for text in "$@"; do
    if ! grep -qF -- "$text" "$file"; then
      echo "demo: '$text' is missing from $(basename "$file")" >&2
      failed=1
    fi
  done
}

# session NAME: runs examples/NAME.tls, showing what it prints and keeping a copy in the output.
session()
{
  local log="$out/$1.log"
  if ! "$build/host/talmora" "$root/examples/$1.tls" 2>&1 | tee "$log"; then
    echo "demo: examples/$1.tls failed" >&2
    exit 1
  fi
}

session demo
expect "$out/demo.log" "plugin ambrelon.so: Ambrelon (api 5.36)" "registered events: on_measure_change" \
  "model small-house.ifc: 20 objects" "selected 2 objects" 'context menu: "New topic"' "redraw 1: " \
  "message 3 from korvane.dll to ambrelon.dll: reply 1" "project small-house.TLF saved with 1 models" \
  "project small-house.TLF opened with 1 models" "view written to" "state written to"
expect "$out/state.json" '"objects"' '"ribbon"'
echo "== the viewer's state is in $out/state.json"

if [ -f "$AMBRELON_SHARED_DIR/data/ifc/Architectural.ifc" ]; then
  session topics
  expect "$out/topics.log" "model Architectural.ifc: 221 objects" \
    "message 0 from checker.dll to ambrelon.dll: reply 1" "project architectural.TLF saved with 1 models" \
    "project architectural.TLF opened with 1 models" "state written to"
  # Two topics read back from the project, each with its picture and view state.
  expect "$out/topics-state.json" '"Topics (2)"' '"ambrelon/comments.xml"' '.png"' '.vs"'
  echo "== the topics session's state is in $out/topics-state.json"
else
  echo "== examples/topics.tls skipped: no shared models under $AMBRELON_SHARED_DIR"
fi
exit "$failed"
