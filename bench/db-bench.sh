#!/usr/bin/env bash
# db-bench.sh [--models N] [--runs R] [--tree DIR]
# Builds trassomat-cli and make-eep-tree optimised (in build-bench of the
# repository, or in $TRASSOMAT_BENCH_BUILD), makes a synthetic EEP resource
# folder of N models (20000; with their meshes and track styles), and times in
# one run, R times each (3), with the files in the page cache:
#   md5sum over all its ".gsb", ".mod2" and ".def" files (the baseline),
#   trassomat-cli db build (a full build into an empty folder),
#   trassomat-cli db build --update with nothing changed.
# Prints every run, the best and the median times, both ratios to md5sum and
# the peak memory of each build. The best of the runs is the one the least
# disturbed by other work on the machine. --tree DIR keeps the folder in DIR
# (made when missing) instead of a temporary one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
models=20000
runs=5
tree=""
while [ $# -gt 0 ]; do
  case "$1" in
    --models) models=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --tree) tree=$2; shift 2 ;;
    *) echo "usage: db-bench.sh [--models N] [--runs R] [--tree DIR]" >&2; exit 2 ;;
  esac
done

build="${TRASSOMAT_BENCH_BUILD:-$root/build-bench}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRASSOMAT_TESTS=OFF -DTRASSOMAT_BENCH=ON >&2
fi
cmake --build "$build" --target trassomat-cli make-eep-tree >&2
cli="$build/src/trassomat-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$tree" ]; then
  tree="$work/tree"
fi
if [ ! -d "$tree/Modelle" ]; then
  echo "making a synthetic folder of $models models in $tree" >&2
  "$build/bench/make-eep-tree" "$tree" --models "$models" >/dev/null
fi
# The program's settings and the Wine prefix of this run only.
export XDG_CONFIG_HOME="$work/config" WINEPREFIX="$work/no-wine"
db="$work/db"
mkdir -p "$db"

find "$tree" -type f \( -iname '*.gsb' -o -iname '*.mod2' -o -iname '*.def' \) -print0 >"$work/files"
count=$(tr -cd '\0' <"$work/files" | wc -c)
bytes=$(du -cb --files0-from="$work/files" | tail -1 | cut -f1)
echo "$count files, $((bytes / 1000000)) MB" >&2

# Seconds and peak kilobytes of one command.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    exit 1
  }
  cat "$work/time"
}

# Everything read once, so that every run finds the files in the page cache.
xargs -0 cat <"$work/files" >/dev/null

md5=() full=() update=() fullmem=() updatemem=()
for ((i = 1; i <= runs; i++)); do
  read -r t _ < <(measure xargs -0 md5sum <"$work/files")
  md5+=("$t")
  rm -f "$db"/*
  read -r t m < <(measure "$cli" db build --resbase "$tree" --db-folder "$db")
  full+=("$t") fullmem+=("$m")
  read -r t m < <(measure "$cli" db build --update --resbase "$tree" --db-folder "$db")
  update+=("$t") updatemem+=("$m")
  echo "run $i: md5sum ${md5[-1]} s, full build ${full[-1]} s, update ${update[-1]} s" >&2
done
"$cli" db check --db-folder "$db" >/dev/null || { echo "the database does not check as sound" >&2; exit 1; }

python3 - "$count" "${md5[*]}" "${full[*]}" "${update[*]}" "${fullmem[*]}" "${updatemem[*]}" <<'PY'
import statistics, sys
count = int(sys.argv[1])
md5, full, update, fullmem, updatemem = ([float(x) for x in a.split()] for a in sys.argv[2:])
print("database build over %d files, %d runs: best and median" % (count, len(md5)))
for name, f in (("best", min), ("median", statistics.median)):
    m, b, u = f(md5), f(full), f(update)
    print("  %-6s md5sum %5.2f s, full build %5.2f s = %.2f x (goal 1.2), update %5.2f s = %.2f x (goal 1.3, aim 1.05)"
          % (name, m, b, b / m, u, u / m))
print("  peak memory: full build %.0f MB, update %.0f MB" % (max(fullmem) / 1024, max(updatemem) / 1024))
PY
