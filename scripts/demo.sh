#!/usr/bin/env bash
# The demo: installs what is missing, builds the stand-in Talmora and the plugin (a plain build,
# no sanitizers, in build/demo) and runs examples/demo.tls, printing what happened.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/demo"
bash "$root/scripts/deps.sh"
mkdir -p "$build"
echo "== building talmora, talmora-bare and ambrelon.so in $build (log: $build/demo-build.log)"
if ! { cmake -S "$root" -B "$build" $( [ -f "$build/CMakeCache.txt" ] || echo -G Ninja ) $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMBRELON_SANITIZE=OFF -DAMBRELON_TESTS=OFF &&
       cmake --build "$build" -j"$(nproc)" --target talmora talmora-bare ambrelon; } >"$build/demo-build.log" 2>&1; then
  tail -n 40 "$build/demo-build.log"
  echo "demo: the build failed" >&2
  exit 1
fi
out="${AMBRELON_DEMO_OUT:-$build/demo-output}"
mkdir -p "$out"
export AMBRELON_PLUGIN="$build/plugin/ambrelon.so"
export AMBRELON_DEMO_OUT="$out"
# The plugin's settings go below the demo's output, not into the user's own folders.
export AMBRELON_LOCAL_APPDATA="$out/local"
export AMBRELON_COMMON_APPDATA="$out/common"
export AMBRELON_SHARED_DIR="${AMBRELON_SHARED_DIR:-$root/../shared}"
"$build/host/talmora" "$root/examples/demo.tls"
echo "== the viewer's state is in $out/state.json"
if [ -f "$AMBRELON_SHARED_DIR/data/ifc/Architectural.ifc" ]; then
  "$build/host/talmora" "$root/examples/topics.tls"
  echo "== the topics session's state is in $out/topics-state.json"
else
  echo "== examples/topics.tls skipped: no shared models under $AMBRELON_SHARED_DIR"
fi
