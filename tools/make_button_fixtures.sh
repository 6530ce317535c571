#!/usr/bin/env bash
# Remakes tests/fixtures/buttons with make_button_fixtures (built in build/test, the test build).
# Run from the repository root; the files are small and checked in.
set -euo pipefail
build="${1:-build/test}"
cmake --build "$build" --target make_button_fixtures
rm -rf tests/fixtures/buttons
"$build/tools/make_button_fixtures" tests/fixtures/buttons
