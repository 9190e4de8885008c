#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest and the demo's sessions; then the
# archive and storage tests under ThreadSanitizer (scripts/tsan.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/build_env.sh
build=${AMBRELON_BUILD_DIR:-build/asan}
# The README's other builds must configure too: the demo's (tests off) and, with clang, the fuzz build.
readme_configurations=("-DAMBRELON_TESTS=OFF -DAMBRELON_SANITIZE=OFF")
command -v clang++ >/dev/null && readme_configurations+=("-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DAMBRELON_FUZZ=ON -DAMBRELON_TESTS=OFF")
for options in "${readme_configurations[@]}"; do
  scratch=$(mktemp -d)
  # shellcheck disable=SC2086 # each entry is a list of options
  if ! cmake -S . -B "$scratch" -G Ninja $options >"$scratch.log" 2>&1; then
    cat "$scratch.log"
    echo "test: the build with $options does not configure" >&2
    exit 1
  fi
  rm -rf "$scratch" "$scratch.log"
done
configure "$build" -DCMAKE_BUILD_TYPE=Debug -DAMBRELON_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# The README's demo sessions, with this build's viewer and plugin.
demo_out="$build/demo-output"
rm -rf "$demo_out"
scripts/demo_sessions.sh "$build" "$demo_out" >"$build/demo-sessions.log" 2>&1 || {
  cat "$build/demo-sessions.log"
  exit 1
}
echo "demo sessions: passed (log: $build/demo-sessions.log)"
scripts/tsan.sh
