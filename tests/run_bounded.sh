# shellcheck shell=bash
# Sourced by the shell tests. run_bounded runs a program under test with what it may write to a
# file bounded to 1 MiB and its time to 20 s, so that a program that loops can neither fill the disk
# nor outlive a test that is killed; when it passes a bound or fails, the test fails naming it.
run_bounded() {
    local status=0
    (ulimit -f 1024 && exec timeout 20 "$@") || status=$?
    case $status in
        0) return 0 ;;
        124) echo "$1 did not finish within 20 s" >&2 ;;
        $((128 + $(kill -l XFSZ)))) echo "$1 wrote more than 1 MiB" >&2 ;;
        *) echo "$1 exited with status $status" >&2 ;;
    esac
    exit 1
}
