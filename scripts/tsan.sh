#!/usr/bin/env bash
# Builds the archive layer's tests and the plugin's storage and BCF tests with ThreadSanitizer, in
# a build of their own, and runs them: the archive reader's read-ahead workers and the archive
# writer's threads run there on real archives. scripts/test.sh runs it after the whole suite.
# The build goes to build/tsan (AMBRELON_TSAN_BUILD_DIR); AMBRELON_JOBS limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${AMBRELON_TSAN_BUILD_DIR:-build/tsan}
jobs=${AMBRELON_JOBS:-$(nproc)}
source scripts/build_env.sh
configure "$build" -DCMAKE_BUILD_TYPE=Debug -DAMBRELON_TSAN=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
build_clean "$build" test_archive test_model test_plugin
# The zip reader and writer, the named-entry streams, the own document, the BCF elements, the
# plugin's storage, BCF export and import and the load and save commands (death tests fork, which
# ThreadSanitizer does not follow).
tests='^(ZipFile|ZipWriteFile|ZlibFiles|FileTLF|PluginTLF|CommentViewpointEntries|OwnDocument|BcfMarkup|BcfViewpoint|BcfExportTest|BcfImportTest|PluginStorageTest|FileCommandsTest|LocaleFilesTest)\.'
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  ctest --test-dir "$build" -R "$tests" --output-on-failure -j "$jobs"
