#!/usr/bin/env bash
# Checks what a user gets from a build, in one of three ways:
#   install  `cmake --install` into a temporary prefix
#   package  the Debian package, unpacked into a temporary root
#   release  the Debian package as a distribution judges it: lintian reports no tag, the copyright
#            file is machine-readable, and hardening-check finds both programs hardened
# The first two then check that both programs, both manual pages and docs/lists.html are there,
# that the manual pages render without a warning, and that the installed programs write exactly
# what the built ones do.
#
# Its scratch folder SCRATCH is emptied first and removed at the end, so that a run that is killed
# leaves it for the next run to clear.
#
#   install_test.sh install|package|release BUILD_DIR SCRATCH
set -euo pipefail

mode=$1
build_dir=$(cd "$2" && pwd)
work=$3
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$mode: $*" >&2
    exit 1
}

# shellcheck source=tests/run_bounded.sh
source "$(dirname "${BASH_SOURCE[0]}")/../run_bounded.sh"

make_package() {
    (cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
    deb=$(ls "$work"/out/*.deb)
    dpkg -x "$deb" "$work/root"
}

check_installed() {
    for program in weave turnabout; do
        installed="$work/root/usr/bin/$program"
        page="$work/root/usr/share/man/man1/$program.1.gz"
        [ -x "$installed" ] || fail "no $installed"
        [ -f "$page" ] || fail "no $page"

        warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
        [ -z "$warnings" ] || fail "$page: $warnings"
        if command -v mandoc >/dev/null; then
            mandoc -Tlint -W warning "$page"
        fi

        run_bounded "$installed" >"$work/$program.installed"
        run_bounded "$build_dir/$program/$program" >"$work/$program.built"
        cmp "$work/$program.installed" "$work/$program.built"
    done
    page="$work/root/usr/share/doc/listdemo/lists.html"
    cmp "$page" "$(dirname "${BASH_SOURCE[0]}")/../../docs/lists.html" || fail "$page is not docs/lists.html"
    echo "$mode: both programs, both pages and the page in HTML present, pages clean, output exact"
}

# The lines hardening-check must answer with yes. Its two others judge by patterns in the code:
# stack clash protection by the probes of a frame larger than a page, which no function here has,
# and control flow integrity by a marking that the linker drops because Debian 12's C library start
# files lack it.
hardening_lines=(
    "Position Independent Executable"
    "Stack protected"
    "Fortify Source functions"
    "Read-only relocations"
    "Immediate binding"
)

check_release() {
    for tool in lintian hardening-check; do
        command -v "$tool" >/dev/null || fail "$tool is not installed: run tools/install-deps"
    done
    # Every tag goes to standard output; lintian's notice about running as root to standard error,
    # which is shown only when lintian fails. The files lintian leaves in TMPDIR go with the scratch.
    if ! tags=$(TMPDIR="$work" lintian --pedantic --display-info "$deb" 2>"$work/lintian.err") ||
        [ -n "$tags" ]; then
        fail "lintian reports:"$'\n'"$tags"$'\n'"$(cat "$work/lintian.err")"
    fi

    copyright="$work/root/usr/share/doc/listdemo/copyright"
    format=$(head -n 1 "$copyright")
    [ "$format" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "$copyright is not machine-readable: its first line is '$format'"

    for program in weave turnabout; do
        report=$(hardening-check "$work/root/usr/bin/$program" || true)
        for line in "${hardening_lines[@]}"; do
            grep -q "^ $line: yes" <<<"$report" || fail "hardening-check:"$'\n'"$report"
        done
    done
    echo "$mode: lintian reports nothing, the copyright file is machine-readable, both programs hardened"
}

case $mode in
    install)
        cmake --install "$build_dir" --prefix "$work/root/usr" >/dev/null
        check_installed
        ;;
    package)
        make_package
        dpkg-deb --field "$deb" Depends | grep -q 'libc6' ||
            fail "the package declares no dependency on the C library"
        check_installed
        ;;
    release)
        make_package
        check_release
        ;;
    *)
        echo "usage: $0 install|package|release BUILD_DIR SCRATCH" >&2
        exit 2
        ;;
esac
