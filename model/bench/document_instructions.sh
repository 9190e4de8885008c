#!/bin/sh
# Instruction counts of bench_own_document's phases under callgrind, which counts only inside the
# Phase functions: four rounds, so that each phase runs once in each place of the order (what the
# allocator has kept from the phase before changes its count), averaged; with the ratios to
# libxml2 alone and the count per topic.
#   model/bench/document_instructions.sh <build dir> [topics...]   (default 1000 10000 20000)
set -e
build=${1:?usage: $0 <build dir> [topics...]}
shift
[ $# -gt 0 ] || set -- 1000 10000 20000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for topics in "$@"; do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.$topics" --collect-atstart=no \
        --toggle-collect='*PhaseOwnSave*' --toggle-collect='*PhaseLibxml2Save*' \
        --toggle-collect='*PhaseOwnLoad*' --toggle-collect='*PhaseLibxml2Load*' \
        "$build/model/bench_own_document" --rounds 4 "$topics" >/dev/null 2>"$out/log.$topics"
    callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out/cg.$topics" |
        awk -v topics="$topics" '
            { gsub(",", "", $1) }
            /PhaseOwnSave/ && own_save == "" { own_save = $1 / 4 }
            /PhaseLibxml2Save/ && xml_save == "" { xml_save = $1 / 4 }
            /PhaseOwnLoad/ && own_load == "" { own_load = $1 / 4 }
            /PhaseLibxml2Load/ && xml_load == "" { xml_load = $1 / 4 }
            END {
                printf "%6d topics: save %.0f M instructions (libxml2 %.0f M, ratio %.2f), load %.0f M (libxml2 %.0f M, ratio %.2f); per topic: save %.0f, load %.0f\n",
                    topics, own_save / 1e6, xml_save / 1e6, own_save / xml_save, own_load / 1e6,
                    xml_load / 1e6, own_load / xml_load, own_save / topics, own_load / topics
            }'
done
