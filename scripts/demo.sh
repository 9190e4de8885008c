#!/usr/bin/env bash
# The demo: installs what is missing, builds the stand-in Talmora and the plugin (the speed build's
# configuration without the tests, in build/demo) and runs examples/demo.tls and examples/topics.tls, printing what
# happened (scripts/demo_sessions.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/demo"
bash "$root/scripts/deps.sh"
cd "$root"
source scripts/build_env.sh
mkdir -p "$build"
echo "== building talmora, talmora-bare and ambrelon.so in $build (log: $build/demo-build.log)"
if ! { configure "$build" -DCMAKE_BUILD_TYPE=Release -DAMBRELON_SANITIZE=OFF -DAMBRELON_TESTS=OFF &&
       cmake --build "$build" -j"$(nproc)" --target talmora talmora-bare ambrelon; } >"$build/demo-build.log" 2>&1; then
  tail -n 40 "$build/demo-build.log"
  echo "demo: the build failed" >&2
  exit 1
fi
bash "$root/scripts/demo_sessions.sh" "$build" "${AMBRELON_DEMO_OUT:-$build/demo-output}"
