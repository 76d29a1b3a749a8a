#!/usr/bin/env bash
# Installs the build into a temporary prefix, or makes its Debian package and unpacks it into a
# temporary root, then checks that both programs and both manual pages are there, that the pages
# render without a warning, and that the installed programs write exactly what the built ones do.
#
#   install_test.sh install|package BUILD_DIR
set -euo pipefail

mode=$1
build_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $mode in
    install)
        cmake --install "$build_dir" --prefix "$work/root/usr" >/dev/null
        ;;
    package)
        (cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
        deb=$(ls "$work"/out/*.deb)
        dpkg-deb --field "$deb" Depends | grep -q 'libc6' ||
            { echo "the package declares no dependency on the C library" >&2; exit 1; }
        dpkg -x "$deb" "$work/root"
        ;;
    *)
        echo "usage: $0 install|package BUILD_DIR" >&2
        exit 2
        ;;
esac

for program in weave turnabout; do
    installed="$work/root/usr/bin/$program"
    page="$work/root/usr/share/man/man1/$program.1"
    [ -x "$installed" ] || { echo "$mode: no $installed" >&2; exit 1; }
    [ -f "$page" ] || { echo "$mode: no $page" >&2; exit 1; }

    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
    if command -v mandoc >/dev/null; then
        mandoc -Tlint -W warning "$page"
    fi

    "$installed" >"$work/$program.installed"
    "$build_dir/$program/$program" >"$work/$program.built"
    cmp "$work/$program.installed" "$work/$program.built"
done
echo "$mode: both programs and both pages present, pages clean, output exact"
