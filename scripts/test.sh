#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: host unit tests (CTest),
# interface unit tests (Vitest), the interface in headless Chromium with a fake host,
# and whole-program tests of the real binary under Xvfb.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/build.sh || { echo "build failed"; exit 1; }
source scripts/environment.sh

passed=0
failed=0
suite() {
  local name="$1"; shift
  echo "=== $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "=== $name FAILED"; fi
}

suite "host unit tests" env QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --timeout 300
suite "interface unit tests" npm run --silent test:unit
suite "interface in Chromium" npm run --silent test:browser
suite "whole program" xvfb-run -a -s "-screen 0 1280x800x24" npm run --silent test:e2e

echo "test suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
