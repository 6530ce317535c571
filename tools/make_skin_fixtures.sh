#!/usr/bin/env bash
# Remakes tests/fixtures/skin with make_skin_fixtures (built in build/test, the test build).
# Run from the repository root; the files are small and checked in.
set -euo pipefail
build="${1:-build/test}"
cmake --build "$build" --target make_skin_fixtures
rm -rf tests/fixtures/skin
"$build/tools/make_skin_fixtures" tests/fixtures/skin
