#!/usr/bin/env bash
# signal-bench.sh
# Builds SignalBench optimised (in build-bench of the repository, or in
# $TRASSOMAT_BENCH_BUILD) and runs the signal replacement on generated layouts
# of 50 and 200 MiB with 4000 signal tags, each size in a process of its own
# so that each peak memory is its own, in rounds with `cp` of the same file
# (each from a fresh synced copy, in turns which goes first), once with
# nothing older in the way and once with an older backup (for cp: an older
# target) synced on the disk, which each must remove. Prints the medians, the
# median of the rounds' ratios to cp and the peak memory of both sizes; fails when the replacement takes more than 1.5 times as long as cp
# or its memory grows with the layout. Run it on two quiet cores:
#   taskset -c 2,3 bench/signal-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TRASSOMAT_BENCH_BUILD:-$root/build-bench}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRASSOMAT_TESTS=OFF -DTRASSOMAT_BENCH=ON >&2
fi
cmake --build "$build" --target SignalBench >&2
bench="$build/bench/SignalBench"

small=$("$bench" --benchmark_filter='/50/' --benchmark_format=json)
large=$("$bench" --benchmark_filter='/200/' --benchmark_format=json)
python3 - "$small" "$large" <<'PY'
import json, sys
ok = True
peaks = []
for text in sys.argv[1:]:
    for run in json.loads(text)["benchmarks"]:
        ratio = run["ratio"]
        peaks.append(run["peak_rss_MB"])
        print("layout %.0f MiB, %s, %d tags replaced, median of %d rounds" % (
            run["layout_MB"],
            "an older backup (and cp's older target) on the disk" if run["older"] else "no older backup",
            run["changed_tags"], run["rounds"]))
        print("  cp           %7.1f ms" % run["cp_ms"])
        print("  replacement  %7.1f ms (processor %.1f ms)" % (run["replace_ms"], run["replace_processor_ms"]))
        print("  ratio        %7.2f x cp (median of the rounds' ratios; goal: at most 1.5)" % ratio)
        print("  peak memory  %7.1f MB (cp %.1f MB)" % (run["peak_rss_MB"], run["peak_rss_MB_cp"]))
        ok = ok and ratio <= 1.5
growth = max(peaks) - min(peaks)
print("memory growth from 50 to 200 MiB: %+.1f MB" % growth)
ok = ok and growth < 4.0
print("PASS" if ok else "FAIL")
sys.exit(0 if ok else 1)
PY
