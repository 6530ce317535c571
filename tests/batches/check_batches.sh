#!/bin/sh
# The suite's batched runs, tried on a probe program with every outcome: each test's entry must
# report its own outcome by its name, and a batch that crashed must leave no test's pass standing
# without the test having run again on its own.
set -u
probe=$1
scripts=$2
results=$(mktemp -d)/batch
failures=0
expect() { # name, wanted exit status, text the output must hold
    output=$(/bin/sh "$scripts/check_result.sh" "$results" "$1" "$probe" "$1" 2>&1)
    status=$?
    if [ "$status" -ne "$2" ] || ! printf '%s' "$output" | grep -q -- "$3"; then
        echo "$1: status $status, wanted $2 with \"$3\"; output:"
        printf '%s\n' "$output"
        failures=$((failures + 1))
    fi
}

# Without the crash: outcomes come from the batch itself.
/bin/sh "$scripts/run_batch.sh" "$probe" "$results" "Probe.Passes:Probe.Fails:Probe.Skips" >/dev/null
[ -e "$results/Probe.Passes.ok" ] || { echo "the batch left no outcome"; failures=$((failures + 1)); }
expect Probe.Passes 0 "(in its batch)"
expect Probe.Fails 1 "the probe's failure"
expect Probe.Skips 0 "SKIPPED"

# With the crash: nothing that passed stays, every test runs again on its own.
/bin/sh "$scripts/run_batch.sh" "$probe" "$results" "Probe.*:ProbeAfter.*" >/dev/null
[ -e "$results/Probe.Passes.ok" ] && { echo "a pass outlived the crashed batch"; failures=$((failures + 1)); }
expect Probe.Passes 0 "\[       OK \] Probe.Passes ("
expect Probe.Fails 1 "the probe's failure"
expect Probe.Crashes 134 ""
expect ProbeAfter.PassesAfterTheCrash 0 "\[       OK \] ProbeAfter.PassesAfterTheCrash ("

rm -rf "$(dirname "$results")"
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of the batched runs failed"
    exit 1
fi
echo "every outcome reported by its test's name"
