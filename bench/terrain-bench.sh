#!/usr/bin/env bash
# terrain-bench.sh [--quick]
# Builds TerrainBench optimised (in build-bench of the repository, or in
# $TRASSOMAT_BENCH_BUILD) and runs the terrain generator on a 4096 × 4096 map
# (50 mountains of size 200, 10 passes, 100 % unevenness) and then its plain
# reference form, each in a process of its own so that each peak memory is
# its own. Prints both, the speed-up, and whether both made the same bytes.
# --quick leaves out the reference (it takes about ten times as long).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TRASSOMAT_BENCH_BUILD:-$root/build-bench}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRASSOMAT_TESTS=OFF -DTRASSOMAT_BENCH=ON >&2
fi
cmake --build "$build" --target TerrainBench >&2
bench="$build/bench/TerrainBench"

generator=$("$bench" --benchmark_filter='Generator/4096' --benchmark_format=json)
echo "$generator" | python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
print("terrain generator, 4096 x 4096, %d runs" % b["iterations"])
print("  wall %8.0f ms   processor %8.0f ms per run" % (b["real_time"], b["cpu_time"]))
for key in sorted(k for k in b if k.endswith("_ms") and k[0].isdigit()):
    print("  %-26s %8.1f ms" % (key[2:-3], b[key]))
print("  mountain smoothing %6.2f ns per cell and pass" % b["mountain_smoothing_ns_per_cell_pass"])
print("  terrain smoothing  %6.2f ns per cell and pass" % b["terrain_smoothing_ns_per_cell_pass"])
print("  peak memory %.0f MB (128 MB of it: the two copies of the map the benchmark keeps)" % b["peak_rss_MB"])
print("  " + b["label"])
'
[ "${1:-}" = "--quick" ] && exit 0

reference=$("$bench" --benchmark_filter=Reference --benchmark_format=json)
python3 - "$generator" "$reference" <<'PY'
import json, sys
g = json.loads(sys.argv[1])["benchmarks"][0]
r = json.loads(sys.argv[2])["benchmarks"][0]
print("plain reference: processor %.0f ms, peak memory %.0f MB, %s" % (r["cpu_time"], r["peak_rss_MB"], r["label"]))
print("speed-up (processor time): %.1f x" % (r["cpu_time"] / g["cpu_time"]))
same = g["label"] == r["label"]
print("same bytes: %s" % ("yes" if same else "NO"))
sys.exit(0 if same else 1)
PY
