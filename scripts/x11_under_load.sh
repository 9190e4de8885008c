#!/usr/bin/env bash
# Runs the tests that need an X server (CTest label x11) of a test build RUNS times, one run after
# another, while a parallel build of JOBS jobs (default: four per core) loads the machine; prints
# each run's result and its longest CTest test, then how many runs passed.
#     scripts/x11_under_load.sh [RUNS] [JOBS]
# The test build is AMBRELON_BUILD_DIR (default build/asan), built beforehand. The load is a build
# of the libraries and programs without sanitizers, optimisation or tests (so that four jobs per
# core fit in memory) in a scratch folder, without a compiler cache, started again whenever it
# ends; AMBRELON_LOAD_OPTIONS gives other CMake options for it.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
jobs=${2:-$((4 * $(nproc)))}
build=${AMBRELON_BUILD_DIR:-build/asan}
load_options=${AMBRELON_LOAD_OPTIONS:--DCMAKE_BUILD_TYPE=Debug -DAMBRELON_SANITIZE=OFF -DAMBRELON_TESTS=OFF}
scratch=$(mktemp -d)
logs=$(mktemp -d)
load_pid=
stop_load()
{
  [ -n "$load_pid" ] && kill -- -"$load_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_load EXIT

# shellcheck disable=SC2086 # a list of options
cmake -S . -B "$scratch" -G Ninja $load_options >"$logs/load-configure.log"
set -m
(
  while :; do
    CCACHE_DISABLE=1 cmake --build "$scratch" -j "$jobs" >/dev/null 2>&1 || true
    cmake --build "$scratch" --target clean >/dev/null 2>&1 || true
  done
) &
load_pid=$!
set +m
echo "load: $jobs build jobs on $(nproc) cores (pid $load_pid)"
sleep 30

passed=0
for run in $(seq 1 "$runs"); do
  log="$logs/run-$run.log"
  if ctest --test-dir "$build" -L x11 --output-on-failure -j "$(nproc)" >"$log" 2>&1; then
    result=passed
    passed=$((passed + 1))
  else
    result=FAILED
  fi
  longest=$(grep -E 'Test +#[0-9]+: ' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 s \1/' |
    sort -rn | head -n 1 || true)
  echo "run $run: $result; load average $(cut -d' ' -f1 /proc/loadavg); longest test: ${longest:-?} (log: $log)"
done
echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
