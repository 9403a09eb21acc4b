#!/usr/bin/env bash
# Window thread: how late a 5 ms timer's ticks come while the window polls the
# logger, reads all (also while a synchronization copies the card in the
# background), and waits on a silent logger, against the stopped link.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVIK_BUILD_DIR:-$root/build-bench}"
QT_QPA_PLATFORM=offscreen "$build/tests/bench/bench_window" "$@"
