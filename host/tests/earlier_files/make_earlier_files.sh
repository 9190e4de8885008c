#!/usr/bin/env bash
# Writes the files of earlier versions that the tests read, each with that version's own code: the
# viewer and the plugin of the commit are built (Release, without tests) from `git archive` in a
# folder of their own, and its viewer runs earlier.tls, which imports the archive of earlier_bcf.py
# and saves the topics as a project (NAME.tlf) and an own container (NAME.comments2):
#   index_by_kind     ca4a787: the layout's entries under their own names, other equal bytes of one
#                              kind shared through the index
#   previous_release  3fc910a: equal bytes shared between entries of any kind through the index
#   before_index      8381f1e: every picture and view state under its own name, no index
# Each project names its model as a user's project names the model beside it: the model that
# version opened (its examples/models/small-house.ifc) is kept in this folder, and the project
# holds its name only, no path of the machine that made it. made_by.txt records which commit and
# which model made each file.
# Usage: make_earlier_files.sh [OUT_DIR]   writes the files (default: this folder)
#        make_earlier_files.sh --check     writes them in a scratch folder and compares the plugin's
#                                          entries (names, order, bytes), the projects' models and
#                                          the record with the files here; the containers' dates
#                                          differ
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
model=small-house.ifc
versions=("index_by_kind ca4a787" "previous_release 3fc910a" "before_index 8381f1e")
python3 "$here/earlier_bcf.py" "$work/earlier.bcf"
rm -f "$out/$model"
record="# Each file of this folder, the commit whose own build wrote it, and the model its project names
# (beside it) with the model's SHA-256. Made by make_earlier_files.sh."
for version in "${versions[@]}"; do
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
  # Every version opens the same model; the folder keeps one copy of it.
  if [ -f "$out/$model" ]; then
    cmp -s "$source/examples/models/$model" "$out/$model" || { echo "$commit opens another $model" >&2; exit 1; }
  else
    cp "$source/examples/models/$model" "$out/$model"
  fi
  rm -rf "$work/$name" && mkdir -p "$work/$name"
  cp "$source/examples/models/$model" "$work/$name/"
  rm -f "$out/$name.tlf" "$out/$name.comments2"
  AMBRELON_PLUGIN="$source/build/plugin/ambrelon.so" EARLIER_MODEL="$work/$name/$model" \
    EARLIER_BCF="$work/earlier.bcf" EARLIER_OUT="$out/$name" AMBRELON_LOCAL_APPDATA="$work/$name/local" \
    AMBRELON_COMMON_APPDATA="$work/$name/common" "$source/build/host/talmora" "$here/earlier.tls"
  # The viewer stored the model's absolute path: the project names the model beside it instead.
  python3 - "$out/$name.tlf" "$model" <<'PY'
import struct, sys
path, model = sys.argv[1], sys.argv[2].encode()
data = open(path, "rb").read()
magic, version, count = data[:12], *struct.unpack_from("<II", data, 12)
assert magic == b"TALMORA-TLF\n" and version == 2, "not a project of version 2"
at = 20
for _ in range(count):
    at += 4 + struct.unpack_from("<I", data, at)[0]
open(path, "wb").write(data[:12] + struct.pack("<II", version, count)
                       + (struct.pack("<I", len(model)) + model) * count + data[at:])
PY
  sum=$(sha256sum "$out/$model" | cut -d' ' -f1)
  record+=$'\n'"$name.tlf $commit $model $sum"$'\n'"$name.comments2 $commit $model $sum"
done
echo "$record" >"$out/made_by.txt"
$check || exit 0
python3 - "$here" "$out" <<'PY'
import struct, sys, zipfile

def entries(path):
    """The project's models, then the plugin's entries in their order: (name, bytes)."""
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
        found.append(("model", data[at:at + size]))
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
for name in ("index_by_kind.tlf", "index_by_kind.comments2", "previous_release.tlf",
             "previous_release.comments2", "before_index.tlf", "before_index.comments2"):
    kept, made = entries(sys.argv[1] + "/" + name), entries(sys.argv[2] + "/" + name)
    print(name + (": the same entries" if kept == made else ": the entries differ"))
    same = same and kept == made
for name in ("small-house.ifc", "made_by.txt"):
    equal = open(sys.argv[1] + "/" + name, "rb").read() == open(sys.argv[2] + "/" + name, "rb").read()
    print(name + (": the same" if equal else ": differs"))
    same = same and equal
sys.exit(0 if same else 1)
PY
