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
failures=""
logs="$root/build/test-logs"
mkdir -p "$logs"
# Each suite's output is kept so that the last lines printed name every failure, its
# message and the test's line, whichever suite it came from.
suite() {
  local name="$1"; shift
  local log="$logs/${name// /-}.log"
  echo "=== $name"
  if "$@" 2>&1 | tee "$log"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "=== $name FAILED"
    failures+="=== $name failed:"$'\n'
    failures+="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^ *(FAIL |×|→ )|^ *❯ .*\.(test|e2e)\.ts:[0-9]|\*\*\*(Failed|Timeout|Exception)|^ *[0-9]+ - .*\((Failed|Timeout|Subprocess)' | awk '!seen[$0]++' | head -60)"$'\n'
  fi
}

suite "host unit tests" env QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --timeout 300
suite "interface unit tests" npm run --silent test:unit
suite "interface in Chromium" npm run --silent test:browser
suite "whole program" xvfb-run -a -s "-screen 0 1280x800x24" npm run --silent test:e2e

[ -n "$failures" ] && printf '\n%s' "$failures"
echo "test suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
