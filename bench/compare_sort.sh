#!/usr/bin/env bash
# KVSORT's sort against GNU sort on a million 16-byte entries of the incident
# index, in random order and sorted with a 1% tail of appended entries.
#
#   bench/compare_sort.sh [COUNT]      (default 1000000 entries)
#
# Builds bench_kvsort in a Release tree of its own (-O2, no sanitizers;
# EMBERLINK_BENCH_BUILD names it, default build-bench), writes the inputs
# once as a record file and as text lines, then takes turns: one sample of
# KVSORT (the mean of 3 sorts, in process, the final fsync included), one of
# GNU sort (LC_ALL=C, 3 runs), and one of GNU sort followed by an fsync of its
# output, which is what KVSORT does before it replaces the file. Prints the
# median of 5 samples of each and the ratios, and checks that both produced
# the same order.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${EMBERLINK_BENCH_BUILD:-$root/build-bench}"
count="${1:-1000000}"
samples=5
runs=3

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DEMBERLINK_SANITIZE=OFF -DEMBERLINK_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target bench_kvsort >/dev/null
bench="$build/bin/bench_kvsort"

work="$(mktemp -d "${TMPDIR:-/tmp}/kvsort-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$bench" make-input "$work" "$count"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One KVSORT sample in ms: the mean real time of the benchmark's sorts.
kvsort_sample() {
  EMBERLINK_SORT_INPUT="$work" "$bench" --benchmark_filter="^$1/" --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 { print $3; exit }'
}

# One GNU sort sample in ms: the mean of $runs runs; with "sync", each run
# also forces its output to the disk.
gnu_sample() {
  local input="$1" mode="$2" start end
  start=$(now_ms)
  for _ in $(seq "$runs"); do
    LC_ALL=C sort -o "$work/gnu.out" "$input"
    if [ "$mode" = sync ]; then sync "$work/gnu.out"; fi
  done
  end=$(now_ms)
  awk -v t=$((end - start)) -v n="$runs" 'BEGIN { printf "%.1f\n", t / n }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-16s %12s %12s %16s %14s %18s\n' input "KVSORT ms" "sort ms" "sort+fsync ms" "KVSORT/sort" "KVSORT/sort+fsync"
for name in random nearly; do
  case "$name" in
    random) bm=BM_KvsortRandom; label="random order" ;;
    nearly) bm=BM_KvsortNearlySorted; label="sorted + 1% tail" ;;
  esac
  k=() g=() s=()
  for _ in $(seq "$samples"); do
    k+=("$(kvsort_sample "$bm")")
    g+=("$(gnu_sample "$work/$name.txt" plain)")
    s+=("$(gnu_sample "$work/$name.txt" sync)")
  done
  km=$(printf '%s\n' "${k[@]}" | median)
  gm=$(printf '%s\n' "${g[@]}" | median)
  sm=$(printf '%s\n' "${s[@]}" | median)
  # Same order as GNU sort: the sorted records as lines.
  if ! { fold -w 16 "$work/$name.out"; echo; } | cmp -s - "$work/gnu.out"; then
    echo "KVSORT and GNU sort disagree on $label" >&2
    exit 1
  fi
  awk -v l="$label" -v k="$km" -v g="$gm" -v s="$sm" \
    'BEGIN { printf "%-16s %12.1f %12.1f %16.1f %14.2f %18.2f\n", l, k, g, s, k / g, k / s }'
done
echo "($count entries of 16 bytes; medians of $samples samples of $runs sorts each; $(nproc) CPUs, GNU sort uses up to 8 threads)"
