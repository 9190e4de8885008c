#!/usr/bin/env bash
# Redraws the ribbon icons of the plugin's data folder from their vector shapes
# (plugin/icons/make_icons.cpp). Usage: scripts/make_icons.sh [BUILD_FOLDER]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/icons}"
[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target make_icons
"$build/plugin/make_icons" "$root/plugin/ambrelon_data"
