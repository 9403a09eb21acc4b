#!/usr/bin/env bash
# Card synchronization: a 2 MB card paced at 115200 baud against the
# protocol's limit, the second run over an unchanged card of 1000 files, and
# the memory taken against the card's size.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVIK_BUILD_DIR:-$root/build-bench}"
"$build/tests/bench/bench_synch" --benchmark_counters_tabular=true "$@"
