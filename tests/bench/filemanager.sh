#!/usr/bin/env bash
# File manager: filling the panels with a local folder of 10 000 files and a
# card folder of 1 000 entries against a plain tree widget, the whole
# listings, and how late a 5 ms timer's ticks come while the page lists.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVIK_BUILD_DIR:-$root/build-bench}"
QT_QPA_PLATFORM=offscreen "$build/tests/bench/bench_filemanager" "$@"
