#!/usr/bin/env bash
# Checks that the drawing program, performing one program's steps, writes exactly the lines that
# the program itself writes, so that the pictures show what the program does.
#
#   same_lines_test.sh DRAW_LISTS PROGRAM_NAME PROGRAM
set -euo pipefail

draw_lists=$1
name=$2
program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$draw_lists" "$name" "$work" >"$work/drawn.out"
"$program" >"$work/program.out"
if ! cmp "$work/drawn.out" "$work/program.out"; then
    diff "$work/drawn.out" "$work/program.out" >&2 || true
    exit 1
fi
echo "$name: the drawing program writes the program's $(wc -l <"$work/program.out") lines exactly"
