#!/usr/bin/env bash
# The main job: builds the library and the host program and runs the host program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release
exec build/release/tools/brakka-host "$@"
