#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -fsanitize=fuzzer,address) and runs them.
# Usage: scripts/fuzz.sh [seconds per target] [target name...]   (default 60 s, every target)
# Corpora live in build/fuzz/corpus/<target>/; crashes are written to build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
scripts/build.sh fuzz
mkdir -p build/fuzz/artifacts
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in build/fuzz/fuzz/fuzz_*; do [ -x "$exe" ] && targets+=("$(basename "$exe")"); done
fi
status=0
for target in "${targets[@]}"; do
  exe="build/fuzz/fuzz/$target"
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  # Targets that can make a starting corpus do so into an empty corpus folder; a target whose
  # corpus test has inputs in tests/data/<name>/ (fuzz_<name>_fuzz) starts from those.
  if [ -z "$(ls -A "$corpus")" ]; then export FRUST_FUZZ_SEED_DIR="$corpus"; else unset FRUST_FUZZ_SEED_DIR; fi
  seed="tests/data/$(basename "${target#fuzz_}" _fuzz)"
  if [ -z "$(ls -A "$corpus")" ] && [ -d "$seed" ]; then cp "$seed"/* "$corpus"/; fi
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" "$exe" "$corpus" -max_total_time="$seconds" -rss_limit_mb=4096 \
    -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 || status=$?
done
exit $status
