#!/usr/bin/env bash
# inventory-bench.sh
# Builds LayoutInventoryBench optimised (in build-bench of the repository, or
# in $TRASSOMAT_BENCH_BUILD) and runs the signal inventory and the layout
# check on generated layouts of 50 and 200 MiB, each size in a process of its
# own, in rounds with `cp` of the same file and the signal replacement of
# the same layout (all four in turns). Prints the medians, the ratios to cp
# and to the replacement and the peak memory; fails when an inventory is
# slower than the replacement or its memory grows with the layout. Run it on
# two quiet cores:
#   taskset -c 2,3 bench/inventory-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TRASSOMAT_BENCH_BUILD:-$root/build-bench}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRASSOMAT_TESTS=OFF -DTRASSOMAT_BENCH=ON >&2
fi
cmake --build "$build" --target LayoutInventoryBench >&2
bench="$build/bench/LayoutInventoryBench"

small=$("$bench" --benchmark_filter='/50/' --benchmark_format=json)
large=$("$bench" --benchmark_filter='/200/' --benchmark_format=json)
python3 - "$small" "$large" <<'PY'
import json, sys
ok = True
peaks = []
for text in sys.argv[1:]:
    run = json.loads(text)["benchmarks"][0]
    cp, replace = run["cp_ms"], run["replace_ms"]
    print("layout %.0f MiB, %d signals, %d switches, %d model references, median of %d rounds" % (
        run["layout_MB"], run["signals"], run["switches"], run["references"], run["rounds"]))
    print("  cp            %7.1f ms" % cp)
    print("  replacement   %7.1f ms (%.2f x cp)" % (replace, replace / cp))
    for name, key in (("inventory", "inventory_ms"), ("layout check", "check_ms")):
        print("  %-13s %7.1f ms (%.2f x cp, %.2f x the replacement; goal: at most 1)" % (
            name, run[key], run[key] / cp, run[key] / replace))
        ok = ok and run[key] <= replace
    print("  peak memory   %7.1f MB (cp %.1f MB)" % (run["peak_rss_MB"], run["peak_rss_MB_cp"]))
    peaks.append(run["peak_rss_MB"])
growth = peaks[1] - peaks[0]
print("memory growth from 50 to 200 MiB: %+.1f MB" % growth)
ok = ok and growth < 4.0
print("PASS" if ok else "FAIL")
sys.exit(0 if ok else 1)
PY
