#!/bin/sh
# CTest's run of one batch of a test program's tests, in one process: each test's outcome lands
# in the results folder as it ends (tests/test_main.cpp), and each test's own CTest entry reads it
# (tests/check_result.sh). The batch itself always passes. When the program ends other than by
# its tests' own failures (a sanitizer's report at exit, a crash, an abort), no outcome of a test
# that passed is kept: every such test runs again on its own, so the fault is found by its name.
program=$1
results=$2
filter=$3
rm -rf "$results"
mkdir -p "$results"
status=0
"$program" --gtest_filter="$filter" --lumo_results="$results" >"$results.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    if [ "$status" -ne 1 ] || ! ls "$results"/*.failed >/dev/null 2>&1; then
        rm -f "$results"/*.ok "$results"/*.skipped
        echo "the batch ended with status $status; its tests run again one by one (log: $results.log)"
    fi
fi
exit 0
