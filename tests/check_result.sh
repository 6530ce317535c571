#!/bin/sh
# One test's CTest entry: its outcome from its batch (tests/run_batch.sh), or, when the batch left
# none, the test run on its own in a process of its own.
results=$1
file=$2
program=$3
name=$4
if [ -e "$results/$file.ok" ]; then
    echo "[       OK ] $name (in its batch)"
    exit 0
fi
if [ -e "$results/$file.skipped" ]; then
    echo "[  SKIPPED ] $name"
    cat "$results/$file.skipped"
    exit 0
fi
if [ -e "$results/$file.failed" ]; then
    echo "[  FAILED  ] $name"
    cat "$results/$file.failed"
    exit 1
fi
exec "$program" --gtest_filter="$name"
