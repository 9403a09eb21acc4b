#!/usr/bin/env bash
# Device link: paced register reads against the line limit, processor time of
# a 5 s wait, cancellation latency. Every figure is a ratio of this run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVIK_BUILD_DIR:-$root/build-bench}"
"$build/tests/bench/bench_devicelink" --benchmark_counters_tabular=true "$@"
