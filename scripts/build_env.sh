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
