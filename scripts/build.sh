#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh [tree] [cmake options...]
#   tree: release (default), test (ASan+UBSan, tests), tsan (ThreadSanitizer, tsan suites), bench, fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
tree="${1:-release}"
shift || true
case "$tree" in
  release) opts=(-DCMAKE_BUILD_TYPE=Release -DBRAKKA_TESTS=OFF) ;;
  test) opts=(-DCMAKE_BUILD_TYPE=Debug -DBRAKKA_SANITIZE=ON) ;;
  tsan) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKKA_TSAN=ON) ;;
  bench) opts=(-DCMAKE_BUILD_TYPE=Release -DBRAKKA_TESTS=OFF -DBRAKKA_BENCH=ON) ;;
  fuzz) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKKA_TESTS=OFF -DBRAKKA_FUZZ=ON
              -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang) ;;
  *) echo "build.sh: unknown tree '$tree'" >&2; exit 2 ;;
esac
jobs="${BRAKKA_JOBS:-$(nproc)}"
cmake -S . -B "build/$tree" -G Ninja "${opts[@]}" "$@" >/dev/null
cmake --build "build/$tree" -j "$jobs"
