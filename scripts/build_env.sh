# Sourced by the build scripts: configure BUILD_DIR [CMAKE OPTIONS...] configures a build folder
# with Ninja, and ccache when it is there (the build grows with every module and a machine may
# have 2 cores).
# Units built with precompiled headers are cached only with this sloppiness (a fresh machine has
# no ccache.conf saying so).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

configure()
{
  local build=$1
  shift
  local launcher=() generator=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" "$@"
}

# build_clean BUILD_DIR [TARGET...]: builds with AMBRELON_JOBS jobs (default: every core), the
# output also kept in BUILD_DIR/build.log, and fails on any warning in it. The scripts configure
# their builds with warnings as errors, so a compiler's warning stops the build at once; the
# linker's and CMake's are found in the log.
build_clean()
{
  local build=$1
  shift
  local targets=()
  (($#)) && targets=(--target "$@")
  cmake --build "$build" -j "${AMBRELON_JOBS:-$(nproc)}" "${targets[@]}" 2>&1 | tee "$build/build.log"
  local status=${PIPESTATUS[0]}
  ((status == 0)) || return "$status"
  if grep -E '(^|[^[:alnum:]_])([Ww]arning:|CMake Warning)' "$build/build.log"; then
    echo "the build in $build printed warnings (above; log: $build/build.log)" >&2
    return 1
  fi
}
