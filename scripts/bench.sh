#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them. Usage: scripts/bench.sh [benchmark options...]
# e.g. scripts/bench.sh --benchmark_filter=Threaded
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh bench
status=0
for exe in build/bench/bench/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" "$@" || status=$?
done
exit $status
