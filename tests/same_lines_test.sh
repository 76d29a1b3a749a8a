#!/usr/bin/env bash
# Checks that the drawing program, performing one program's steps, writes exactly the lines that
# the program itself writes, so that the pictures show what the program does. Each run may write
# at most 1 MiB and take at most 20 s. Its scratch folder SCRATCH is emptied first and removed at
# the end, so that a run that is killed leaves it for the next run to clear.
#
#   same_lines_test.sh DRAW_LISTS PROGRAM_NAME PROGRAM SCRATCH
set -euo pipefail

draw_lists=$1
name=$2
program=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# shellcheck source=tests/run_bounded.sh
source "$(dirname "${BASH_SOURCE[0]}")/run_bounded.sh"

run_bounded "$draw_lists" "$name" "$work" >"$work/drawn.out"
run_bounded "$program" >"$work/program.out"
if ! cmp "$work/drawn.out" "$work/program.out"; then
    diff "$work/drawn.out" "$work/program.out" >&2 || true
    exit 1
fi
echo "$name: the drawing program writes the program's $(wc -l <"$work/program.out") lines exactly"
