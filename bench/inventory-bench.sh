#!/usr/bin/env bash
# inventory-bench.sh
# Builds LayoutInventoryBench optimised (in build-bench of the repository, or
# in $TRASSOMAT_BENCH_BUILD) and runs the signal inventory and the layout
# check on generated layouts of 50 and 200 MiB, each size in a process of its
# own, beside `cp` of the same file and the signal replacement. Prints the
# times, the ratios to cp and to the replacement and the peak memory; fails
# when an inventory is slower than the replacement or its memory grows with
# the layout.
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
    runs = {b["name"].split("/")[0]: b for b in json.loads(text)["benchmarks"]}
    cp, inventory, check, replace = (runs[n] for n in ("BM_Cp", "BM_Inventory", "BM_LayoutCheck", "BM_Replace"))
    print("layout %.0f MiB, %d signals, %d switches, %d model references" % (
        inventory["layout_MB"], inventory["signals"], inventory["switches"], check["references"]))
    print("  cp            %7.1f ms" % cp["real_time"])
    print("  replacement   %7.1f ms (%.2f x cp)" % (replace["real_time"], replace["real_time"] / cp["real_time"]))
    for name, run in (("inventory", inventory), ("layout check", check)):
        print("  %-13s %7.1f ms (%.2f x cp, %.2f x the replacement)" % (
            name, run["real_time"], run["real_time"] / cp["real_time"], run["real_time"] / replace["real_time"]))
        ok = ok and run["real_time"] <= replace["real_time"]
    print("  peak memory   %7.1f MB (cp %.1f MB)" % (check["peak_rss_MB"], cp["peak_rss_MB_cp"]))
    peaks.append(check["peak_rss_MB"])
growth = peaks[1] - peaks[0]
print("memory growth from 50 to 200 MiB: %+.1f MB" % growth)
ok = ok and growth < 4.0
sys.exit(0 if ok else 1)
PY
