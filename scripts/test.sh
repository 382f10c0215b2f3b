#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# through CTest, then runs the threaded suites again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${BRAKKA_JOBS:-$(nproc)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

scripts/build.sh test
ctest --test-dir build/test --output-on-failure -j "$jobs"

scripts/build.sh tsan
TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}" \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs"
