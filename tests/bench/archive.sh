#!/usr/bin/env bash
# Archive processing against reference tools, all on the same generated set
# in the same run: signature check vs sha256sum and openssl dgst -sha256;
# three extremes and select by range vs GNU datamash (max and min of the 64
# columns); merge vs cat into a file; peak memory of three extremes at 1x and
# 10x input. Times are the best of three runs; ratios > 1 mean "faster than
# the reference" (memory: 10x over 1x). The data lives under /tmp and is
# removed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVIK_BUILD_DIR:-$root/build-bench}"
bin="$build/tests/bench/bench_archive"
days="${TARVIK_BENCH_DAYS:-10}"
data="$(mktemp -d /tmp/tarvik-archive-bench.XXXXXX)"
trap 'rm -rf "$data"' EXIT

"$bin" generate "$data/set" "$days" 2 numeric >/dev/null
mkdir -p "$data/one"
cp "$(ls "$data"/set/*.csv | head -1)" "$data/one/"
files=("$data"/set/*.csv)
echo "set: ${#files[@]} files, $(du -cm "${files[@]}" | tail -1 | cut -f1) MB, $(cat "${files[@]}" | wc -l) lines (signed, numbers only)"
cat "${files[@]}" >/dev/null  # into the page cache

# best SECONDS of three runs of a shell command
best() {
  local t best=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    bash -c "$1" >/dev/null
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN {exit !(t < b)}'; then best=$t; fi
  done
  printf '%.3f' "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

set_glob="$data/set/*.csv"
t_check=$(best "'$bin' check '$data/set'")
t_sha=$(best "sha256sum $set_glob")
t_ossl=$(best "openssl dgst -sha256 $set_glob")
t_ext=$(best "'$bin' extremes '$data/set'")
t_range=$(best "'$bin' range '$data/set'")
t_dm=$(best "cat $set_glob | LC_ALL=C datamash -t ';' max 2-65 min 2-65")
t_merge=$(best "'$bin' merge '$data/set' '$data/merged.csv'")
t_cat=$(best "cat $set_glob > '$data/cat.csv'")
peak1=$("$bin" extremes "$data/one" | awk '/peak_kb/ {print $2}')
peak10=$("$bin" extremes "$data/set" | awk '/peak_kb/ {print $2}')
peak_range=$("$bin" range "$data/set" | awk '/peak_kb/ {print $2}')

printf '%-44s %8s s\n' "signature check" "$t_check" "sha256sum" "$t_sha" "openssl dgst -sha256" "$t_ossl" \
  "three extremes, 64 channels" "$t_ext" "select by range, 64 channels" "$t_range" \
  "datamash max+min of 64 columns" "$t_dm" "merge" "$t_merge" "cat into a file" "$t_cat"
echo "ratios (reference time / our time; > 1 is faster):"
echo "  check vs sha256sum:           $(ratio "$t_sha" "$t_check")   (goal >= 1)"
echo "  check vs openssl dgst:        $(ratio "$t_ossl" "$t_check")   (the hash's own limit is 1)"
echo "  three extremes vs datamash:   $(ratio "$t_dm" "$t_ext")   (goal > 1)"
echo "  select by range vs datamash:  $(ratio "$t_dm" "$t_range")   (goal > 1)"
echo "  merge vs cat:                 $(ratio "$t_cat" "$t_merge")   (goal >= 0.5)"
echo "peak memory of three extremes: 1x ${peak1} KB, 10x ${peak10} KB, ratio $(ratio "$peak10" "$peak1") (goal <= 1.2)"
echo "peak memory of select by range (result of 64 channels x every line): ${peak_range} KB"
