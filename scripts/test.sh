#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest; then the archive and storage
# tests under ThreadSanitizer (scripts/tsan.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/build_env.sh
build=${AMBRELON_BUILD_DIR:-build/asan}
configure "$build" -DCMAKE_BUILD_TYPE=Debug -DAMBRELON_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
scripts/tsan.sh
