#!/usr/bin/env bash
# windows-bench.sh [--runs R] [--zip ZIP] [--keep]
# Times the Windows program under Wine against the Linux build, in one run on
# the same files:
#   the window's start-up, from the start to the window mapped (both
#   programs on the same Xvfb display, polled with xwininfo),
#   trassomat-cli --version, what starting a process costs (Wine's share of
#   every command),
#   trassomat-cli db build of 5000 models into an empty folder,
#   trassomat-cli catalogue of 500 models with their pictures.
# Prints every run, then for each the Linux and the Wine median of R runs (3)
# and their ratio. One run of each, not counted, comes first, so that the
# files are in the page cache and Wine has made its prefix's caches.
#
# The Windows program is the portable folder of the zip (--zip ZIP, else
# scripts/windows-release --no-installer builds it, incrementally); the Linux
# one is the optimised build in build-release, as scripts/run makes it. The
# trees are written into the Wine prefix's drive C: and both programs read
# the same files there. --keep leaves the work folder for a look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=3
zip_file=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --zip) zip_file=$(realpath -m "$2"); shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: windows-bench.sh [--runs R] [--zip ZIP] [--keep]" >&2; exit 2 ;;
  esac
done
case "$runs" in
  '' | *[!0-9]* | 0) echo "windows-bench: --runs takes a number of at least 1" >&2; exit 2 ;;
esac
for tool in wine wineserver Xvfb xwininfo unzip python3; do
  command -v "$tool" >/dev/null || {
    echo "windows-bench: $tool is missing (scripts/deps installs it)" >&2
    exit 1
  }
done

version="$(sed -n 's/^project(Trassomat VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
if [ -z "$zip_file" ]; then
  "$root/scripts/windows-release" --no-installer >&2
  zip_file="$root/build-windows/Trassomat-$version-windows-x64.zip"
fi
[ -f "$zip_file" ] || { echo "windows-bench: no zip at $zip_file" >&2; exit 1; }

linux_build="$root/build-release"
cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRASSOMAT_TESTS=OFF >/dev/null
cmake --build "$linux_build" --target trassomat trassomat-cli >&2
linux_gui="$linux_build/src/trassomat"
linux_cli="$linux_build/src/trassomat-cli"
# The host build of the release has the tree generator; bench/make-eep-tree
# builds its own otherwise.
if [ -z "${MAKE_EEP_TREE_BIN:-}" ] && [ -f "$root/build-windows/host/build.ninja" ]; then
  cmake --build "$root/build-windows/host" --target make-eep-tree >&2
  export MAKE_EEP_TREE_BIN="$root/build-windows/host/bench/make-eep-tree"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/trassomat-windows-bench.XXXXXX")
session="$work/session"
cleanup() {
  "$root/tests/wine/wine-session" stop "$session" >/dev/null 2>&1 || true
  if [ "$keep" = 1 ]; then
    echo "windows-bench: kept $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

"$root/tests/wine/wine-session" start "$session" >&2
set -a
# shellcheck disable=SC1091
. "$session/session.env"
set +a
if [ -n "${TRASSOMAT_WINE_SKIP:-}" ]; then
  echo "windows-bench: $TRASSOMAT_WINE_SKIP" >&2
  exit 1
fi
export LANG=C.UTF-8 LC_ALL=C.UTF-8
drive_c="$WINEPREFIX/drive_c"
# A crash ends the program instead of waiting for Wine's debugger.
wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true

app="$drive_c/Trassomat"
unzip -q "$zip_file" -d "$work/unzip"
mv "$work/unzip/Trassomat-$version-windows-x64" "$app"
win_cli='C:\Trassomat\trassomat-cli.exe'
win_gui='C:\Trassomat\trassomat.exe'

# The Linux programs get settings of their own and no Wine registry to read
# EEP's key from: both are told the resource folder and the version.
linux_env=(env XDG_CONFIG_HOME="$work/linux-config" XDG_DATA_HOME="$work/linux-data"
  XDG_RUNTIME_DIR="$work/linux-runtime" WINEPREFIX="$work/no-wine")
mkdir -p "$work/linux-config" "$work/linux-data" "$work/linux-runtime"
chmod 700 "$work/linux-runtime"

mkdir -p "$drive_c/bench"
echo "making synthetic folders of 5000 and 500 models" >&2
"$root/bench/make-eep-tree" "$drive_c/bench/res5000" --models 5000 >/dev/null
"$root/bench/make-eep-tree" "$drive_c/bench/res500" --models 500 >/dev/null
meshes=$(find "$drive_c/bench/res500/Modelle" -iname '*.mod2' | wc -l)
if [ "$meshes" -eq 0 ]; then
  echo "windows-bench: the 500-model folder has no meshes, the catalogue would draw no pictures" >&2
  exit 1
fi
echo "500-model folder: $meshes meshes" >&2
lin_res5000="$drive_c/bench/res5000" win_res5000='C:\bench\res5000'
lin_res500="$drive_c/bench/res500" win_res500='C:\bench\res500'
mkdir -p "$drive_c/bench/db-linux" "$drive_c/bench/db-windows" "$drive_c/bench/cat500-linux-db" \
  "$drive_c/bench/cat500-windows-db" "$drive_c/bench/cat-linux" "$drive_c/bench/cat-windows"

# seconds CMD...: the wall time of one command; its output goes to the log,
# a failure ends the benchmark.
seconds() {
  local start end status=0
  start=$EPOCHREALTIME
  "$@" >>"$work/commands.log" 2>&1 || status=$?
  end=$EPOCHREALTIME
  if [ "$status" != 0 ]; then
    tail -n 20 "$work/commands.log" >&2
    echo "windows-bench: exit $status from: $*" >&2
    exit 1
  fi
  python3 -c "print('%.3f' % ($end - $start))"
}

# main_window: the X id of the program's main window, or nothing.
main_window() {
  xwininfo -root -tree 2>/dev/null | awk '/"Trassomat [0-9.]+"/ {print $1; exit}'
}

# startup CMD...: seconds from the start to the main window mapped; the
# program is ended then and its window awaited gone, so that the next start
# is a first one again (a second would hand over to it and end).
startup() {
  local start end id="" pid
  if [ -n "$(main_window)" ]; then
    echo "windows-bench: a main window is still open before a start" >&2
    exit 1
  fi
  start=$EPOCHREALTIME
  "$@" >>"$work/gui.log" 2>&1 &
  pid=$!
  for _ in $(seq 3000); do
    id="$(main_window)"
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      break
    fi
    id=""
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  end=$EPOCHREALTIME
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for _ in $(seq 500); do
    [ -z "$(main_window)" ] && break
    sleep 0.02
  done
  if [ -z "$id" ]; then
    tail -n 20 "$work/gui.log" >&2
    echo "windows-bench: the window did not appear: $*" >&2
    exit 1
  fi
  python3 -c "print('%.3f' % ($end - $start))"
}

lin_startup() { startup "${linux_env[@]}" "$linux_gui" --resbase "$lin_res500" --eep 6; }
win_startup() { startup wine "$win_gui" --resbase "$win_res500" --eep 6; }
lin_version() { seconds "${linux_env[@]}" "$linux_cli" --version; }
win_version() { seconds wine "$win_cli" --version; }
lin_db() {
  rm -rf "$drive_c/bench/db-linux"/*
  seconds "${linux_env[@]}" "$linux_cli" --resbase "$lin_res5000" --eep 6 --db-folder "$drive_c/bench/db-linux" db build
}
win_db() {
  rm -rf "$drive_c/bench/db-windows"/*
  seconds wine "$win_cli" --resbase "$win_res5000" --eep 6 --db-folder 'C:\bench\db-windows' db build
}
lin_cat() {
  seconds "${linux_env[@]}" "$linux_cli" --resbase "$lin_res500" --eep 6 --db-folder "$drive_c/bench/cat500-linux-db" \
    catalogue "$drive_c/bench/cat-linux"
}
win_cat() {
  seconds wine "$win_cli" --resbase "$win_res500" --eep 6 --db-folder 'C:\bench\cat500-windows-db' \
    catalogue 'C:\bench\cat-windows'
}

# The catalogues' databases, outside the timing.
seconds "${linux_env[@]}" "$linux_cli" --resbase "$lin_res500" --eep 6 --db-folder "$drive_c/bench/cat500-linux-db" \
  db build >/dev/null
seconds wine "$win_cli" --resbase "$win_res500" --eep 6 --db-folder 'C:\bench\cat500-windows-db' db build >/dev/null

echo "warming up (not counted)" >&2
lin_startup >/dev/null
win_startup >/dev/null
lin_version >/dev/null
win_version >/dev/null
lin_db >/dev/null
win_db >/dev/null
lin_cat >/dev/null
win_cat >/dev/null
lin_pictures=$(find "$drive_c/bench/cat-linux" -iname '*.jpg' | wc -l)
win_pictures=$(find "$drive_c/bench/cat-windows" -iname '*.jpg' | wc -l)
echo "catalogue pictures: Linux $lin_pictures, Windows $win_pictures" >&2
if [ "$lin_pictures" -eq 0 ] || [ "$lin_pictures" != "$win_pictures" ]; then
  echo "windows-bench: the catalogues did not draw the same pictures" >&2
  exit 1
fi

ls=() ws=() lv=() wv=() ld=() wd=() lc=() wc=()
for ((i = 1; i <= runs; i++)); do
  # Each time goes through a variable: a failure inside an array assignment
  # would not end the run.
  t=$(lin_startup)
  ls+=("$t")
  t=$(win_startup)
  ws+=("$t")
  t=$(lin_version)
  lv+=("$t")
  t=$(win_version)
  wv+=("$t")
  t=$(lin_db)
  ld+=("$t")
  t=$(win_db)
  wd+=("$t")
  t=$(lin_cat)
  lc+=("$t")
  t=$(win_cat)
  wc+=("$t")
  echo "run $i: start-up ${ls[-1]} / ${ws[-1]} s, --version ${lv[-1]} / ${wv[-1]} s, db build ${ld[-1]} / ${wd[-1]} s," \
    "catalogue ${lc[-1]} / ${wc[-1]} s (Linux / Wine)" >&2
done

python3 - "$runs" "$lin_pictures" "$(wine --version 2>/dev/null)" "${ls[*]}" "${ws[*]}" "${lv[*]}" "${wv[*]}" "${ld[*]}" "${wd[*]}" \
  "${lc[*]}" "${wc[*]}" <<'PY'
import statistics, sys
runs, pictures, wine = sys.argv[1], sys.argv[2], sys.argv[3]
ls, ws, lv, wv, ld, wd, lc, wc = ([float(x) for x in a.split()] for a in sys.argv[4:])
print("Windows program under %s against the Linux build, median of %s runs" % (wine, runs))
print("  %-38s %9s %9s %7s" % ("", "Linux", "Wine", "ratio"))
for name, lin, win in (("window start-up to mapped", ls, ws),
                       ("trassomat-cli --version", lv, wv),
                       ("db build, 5000 models", ld, wd),
                       ("catalogue, 500 models, %s pictures" % pictures, lc, wc)):
    l, w = statistics.median(lin), statistics.median(win)
    print("  %-38s %7.2f s %7.2f s %6.2f x" % (name, l, w, w / l))
PY
