# Assertions for bash end-to-end tests: each check prints one line, a failing
# one with what was expected; checks_done exits non-zero if any failed.
#
#   check_eq NAME EXPECTED ACTUAL
#   check_match NAME REGEX ACTUAL
#   check NAME CMD...            passes when CMD succeeds
#   checks_done                  summary line and exit status

CHECKS_FAILED=0
CHECKS_RUN=0

check_pass() { CHECKS_RUN=$((CHECKS_RUN + 1)); echo "ok   $1"; }

check_fail() {
    CHECKS_RUN=$((CHECKS_RUN + 1))
    CHECKS_FAILED=$((CHECKS_FAILED + 1))
    echo "FAIL $1: $2"
}

check_eq() {
    [[ "$2" == "$3" ]] && check_pass "$1" || check_fail "$1" "expected [$2], got [$3]"
}

check_match() {
    [[ "$3" =~ $2 ]] && check_pass "$1" || check_fail "$1" "expected a match of /$2/, got [$3]"
}

check() {
    local name=$1
    shift
    "$@" >/dev/null 2>&1 && check_pass "$name" || check_fail "$name" "command failed: $*"
}

checks_done() {
    echo "$((CHECKS_RUN - CHECKS_FAILED)) of $CHECKS_RUN checks passed"
    ((CHECKS_FAILED == 0))
}
