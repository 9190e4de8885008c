#!/usr/bin/env bash
# Writes the files of earlier versions that the tests read, each with that version's own code: the
# viewer and the plugin of the commit are built (Release, without tests) from `git archive` in a
# folder of their own, and its viewer runs earlier.tls, which imports the archive of earlier_bcf.py
# and saves the topics as a project (NAME.tlf) and an own container (NAME.comments2):
#   previous_release  3fc910a: equal bytes shared between entries of any kind through the index
#   before_index      8381f1e: every picture and view state under its own name, no index
# Usage: make_earlier_files.sh [OUT_DIR]   writes the files (default: this folder)
#        make_earlier_files.sh --check     writes them in a scratch folder and compares the plugin's
#                                          entries (names, order, bytes) with the files here; the
#                                          containers' dates and the projects' model paths differ
# The builds stay in $EARLIER_WORK (default: a new temporary folder) for the next run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
work=${EARLIER_WORK:-$(mktemp -d)}
mkdir -p "$work"
check=false
if [ "${1:-}" = --check ]; then
  check=true
  out=$work/check
else
  out=${1:-$here}
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
python3 "$here/earlier_bcf.py" "$work/earlier.bcf"
for version in "previous_release 3fc910a" "before_index 8381f1e"; do
  read -r name commit <<<"$version"
  source=$work/$commit
  if [ ! -d "$source" ]; then
    mkdir -p "$source"
    git -C "$repo" archive "$commit" | tar -x -C "$source"
  fi
  echo "== $name: building $commit in $source/build (log: $source/build.log)"
  if ! (cd "$source" && source scripts/build_env.sh &&
        configure build -DCMAKE_BUILD_TYPE=Release -DAMBRELON_SANITIZE=OFF -DAMBRELON_TESTS=OFF &&
        cmake --build build -j "${AMBRELON_JOBS:-$(nproc)}" --target talmora ambrelon) >"$source/build.log" 2>&1; then
    tail -n 30 "$source/build.log"
    exit 1
  fi
  rm -rf "$work/$name" && mkdir -p "$work/$name"
  cp "$source/examples/models/small-house.ifc" "$work/$name/"
  rm -f "$out/$name.tlf" "$out/$name.comments2"
  AMBRELON_PLUGIN="$source/build/plugin/ambrelon.so" EARLIER_MODEL="$work/$name/small-house.ifc" \
    EARLIER_BCF="$work/earlier.bcf" EARLIER_OUT="$out/$name" AMBRELON_LOCAL_APPDATA="$work/$name/local" \
    AMBRELON_COMMON_APPDATA="$work/$name/common" "$source/build/host/talmora" "$here/earlier.tls"
done
$check || exit 0
python3 - "$here" "$out" <<'PY'
import struct, sys, zipfile

def entries(path):
    """The plugin's entries in their order: (name, bytes)."""
    if path.endswith(".comments2"):
        with zipfile.ZipFile(path) as archive:
            return [(i.filename, archive.read(i)) for i in archive.infolist()]
    data, at, found = open(path, "rb").read(), 12, []
    def number():
        nonlocal at
        at += 4
        return struct.unpack_from("<I", data, at - 4)[0]
    number()
    for _ in range(number()):
        size = number()
        at += size
    for _ in range(number()):
        size = number()
        name = data[at:at + size].decode()
        at += size
        size = number()
        found.append((name, data[at:at + size]))
        at += size + 4
    return found

same = True
for name in ("previous_release.tlf", "previous_release.comments2", "before_index.tlf", "before_index.comments2"):
    kept, made = entries(sys.argv[1] + "/" + name), entries(sys.argv[2] + "/" + name)
    print(name + (": the same entries" if kept == made else ": the entries differ"))
    same = same and kept == made
sys.exit(0 if same else 1)
PY
