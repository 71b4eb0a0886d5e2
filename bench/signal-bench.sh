#!/usr/bin/env bash
# signal-bench.sh
# Builds SignalBench optimised (in build-bench of the repository, or in
# $TRASSOMAT_BENCH_BUILD) and runs the signal replacement on generated layouts
# of 50 and 200 MiB with 4000 signal tags, each size in a process of its own
# so that each peak memory is its own, beside `cp` of the same file in the
# same process. Prints the times, the ratio to cp and the peak memory of both
# sizes; fails when the replacement takes more than three times as long as cp
# or its memory grows with the layout.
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
    runs = {b["name"].split("/")[0]: b for b in json.loads(text)["benchmarks"]}
    cp, replace = runs["BM_Cp"], runs["BM_Replace"]
    ratio = replace["real_time"] / cp["real_time"]
    peaks.append(replace["peak_rss_MB"])
    print("layout %.0f MiB, %d tags replaced" % (replace["layout_MB"], replace["changed_tags"]))
    print("  cp           %7.1f ms" % cp["real_time"])
    print("  replacement  %7.1f ms (processor %.1f ms)" % (replace["real_time"], replace["cpu_time"]))
    print("  ratio        %7.2f x cp (goal: at most 3, aim 1.5)" % ratio)
    print("  peak memory  %7.1f MB (cp %.1f MB)" % (replace["peak_rss_MB"], cp["peak_rss_MB_cp"]))
    ok = ok and ratio <= 3.0
growth = peaks[1] - peaks[0]
print("memory growth from 50 to 200 MiB: %+.1f MB" % growth)
ok = ok and growth < 4.0
sys.exit(0 if ok else 1)
PY
