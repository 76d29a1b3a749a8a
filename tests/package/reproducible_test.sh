#!/usr/bin/env bash
# Builds the Debian package twice from the source as it stands, each time from a copy in a folder
# of another name and depth, one after the other, and checks that the two packages, and the
# programs in them, are identical byte for byte. On a difference it names the files that differ,
# through diffoscope where it is installed. It works in SOURCE_DIR/build/reproducible, emptied
# first and removed at the end, so that a run that is killed leaves it for the next run to clear.
#
#   reproducible_test.sh [SOURCE_DIR]
set -euo pipefail

source_dir=$(cd "${1:-.}" && pwd)
work=$source_dir/build/reproducible
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The tracked and new files as they are now, and the history, whose last commit dates the package.
copy_source() {
    mkdir -p "$1"
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard) |
        while IFS= read -r -d '' file; do
            [ -e "$source_dir/$file" ] && printf '%s\0' "$file"
        done | (cd "$source_dir" && xargs -0 cp --parents -t "$1")
    cp -a "$source_dir/.git" "$1/"
}

build_package() {
    copy_source "$1"
    if ! (cd "$1" && cmake --workflow --preset release &&
        cd build/release && cpack -G DEB -B "$1/package") >"$1.log" 2>&1; then
        cat "$1.log" >&2
        exit 1
    fi
}

first="$work/one/listdemo"
second="$work/two/a/longer/path/to/src"
build_package "$first"
sleep 1  # the second build starts in another second
build_package "$second"

sha256sum "$first"/package/*.deb "$second"/package/*.deb | sed "s|$work/||"
if cmp -s "$first"/package/*.deb "$second"/package/*.deb; then
    echo "reproducible: the two packages, and so the programs in them, are identical"
    exit 0
fi

echo "the two packages differ:" >&2
if command -v diffoscope >/dev/null; then
    diffoscope --no-progress "$first"/package/*.deb "$second"/package/*.deb >&2 || true
else
    for build in "$first" "$second"; do
        dpkg -x "$build"/package/*.deb "$build/root"
        dpkg -e "$build"/package/*.deb "$build/root/DEBIAN"
    done
    diff -rq "$first/root" "$second/root" >&2 || true
fi
exit 1
