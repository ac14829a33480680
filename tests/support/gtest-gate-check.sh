#!/bin/sh
# Checks gtest-gate.sh: a pass needs exit 0 and GoogleTest's result for the
# very test named; anything less fails.
#   gtest-gate-check.sh <gtest-gate.sh> <a GoogleTest executable> <Wine run...>
set -u
gate=$1
program=$2
shift 2
failures=0
expect() {
  want=$1
  shift
  bash "$gate" /dev/null "$@" >/dev/null 2>&1
  got=$?
  if { [ "$want" = pass ] && [ $got -ne 0 ]; } || { [ "$want" = fail ] && [ $got -eq 0 ]; }; then
    echo "expected $want, gate answered $got: $*"
    failures=$((failures + 1))
  fi
}
ok='echo "[       OK ] Gate.Case (1 ms)"'
expect fail sh -c 'exit 0' - --gtest_filter=Gate.Case
expect pass sh -c "$ok" - --gtest_filter=Gate.Case
expect pass sh -c 'echo "[  SKIPPED ] Gate.Case (0 ms)"' - --gtest_filter=Gate.Case
expect fail sh -c "$ok; exit 3" - --gtest_filter=Gate.Case
expect fail sh -c 'echo "[       OK ] Gate.CaseTwo (1 ms)"' - --gtest_filter=Gate.Case
expect fail sh -c 'echo "[  FAILED  ] Gate.Case (1 ms)"' - --gtest_filter=Gate.Case
# The real thing under Wine: a filter that names no test runs none and exits 0.
expect fail "$@" "$program" --gtest_filter=NoSuchSuite.NoSuchTest
expect pass "$@" "$program" --gtest_filter=FormatSize.UnitIsChosenBeforeRoundingInStepsOf1024
[ $failures -eq 0 ] && echo "the gate held in every case"
exit $failures
