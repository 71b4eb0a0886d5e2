#!/usr/bin/env bash
# startup-bench.sh
# Builds the programs optimised (in build-bench of the repository, or in
# $TRASSOMAT_BENCH_BUILD) and measures start-up on two cores (taskset -c 0,1),
# each beside its floor in the same run, as the median of many starts:
#   - `trassomat-cli md5` of one small file against `md5sum` of the same file
#     (goal: at most 3 ×);
#   - trassomat from its start until its main window is on the screen, under
#     Xvfb with openbox and fresh settings, against a bare Qt widgets window
#     (bench/BareWindow) measured the same way (goal: at most 1.5 ×). Both
#     print the monotonic clock when they are first exposed
#     (TRASSOMAT_BENCH_FIRST_EXPOSE, which exists for this bench only).
# Beside md5sum, a QtCore program that does no more than reading the file and
# printing its digest (bench/BareCoreMd5) shows what Qt's own start costs.
# Prints the times and the ratios; fails when a goal is missed.
# STARTUP_BENCH_RUNS sets the number of starts (default 41).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TRASSOMAT_BENCH_BUILD:-$root/build-bench}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRASSOMAT_TESTS=OFF -DTRASSOMAT_BENCH=ON >&2
fi
cmake --build "$build" --target trassomat trassomat-cli BareWindow BareCoreMd5 >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" WINEPREFIX="$work/wine"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 700 "$work"
head -c 4096 /dev/urandom >"$work/small.bin"

# A Wine prefix the size of a fresh one (system.reg of about 1.5 MB in some
# 9 000 keys, as wineboot writes it) with EEP 6 registered in it, its
# resource folder on drive C:.
mkdir -p "$work/wine/dosdevices" "$work/wine/drive_c/EEP/Resourcen"
ln -s ../drive_c "$work/wine/dosdevices/c:"
python3 - "$work/wine" <<'PY'
import os, random, sys
prefix = sys.argv[1]
random.seed(24)
def guid():
    return "{%08X-%04X-%04X-%04X-%012X}" % tuple(random.getrandbits(b) for b in (32, 16, 16, 16, 48))
def header(key):
    return "[%s] 1797704322\n#time=1dd8fe560f%07x\n" % (key.replace("\\", "\\\\"), random.getrandbits(28))
def hexvalue(name, count):
    data = ",".join("%02x" % random.getrandbits(8) for _ in range(count))
    lines, line = [], '"%s"=hex:' % name
    for part in data.split(","):
        if len(line) + 3 > 79:
            lines.append(line + "\\")
            line = "  "
        line += part + ","
    return "\n".join(lines + [line.rstrip(",")]) + "\n"
keys = []
for n in range(1500):
    clsid = guid()
    keys.append(("Software\\Classes\\CLSID\\" + clsid, '@="Component %d"\n' % n))
    keys.append(("Software\\Classes\\CLSID\\" + clsid + "\\InprocServer32",
                 '@="C:\\\\windows\\\\system32\\\\comp%d.dll"\n"ThreadingModel"="Both"\n' % n))
    keys.append(("Software\\Classes\\Interface\\" + guid(), '@="IComponent%d"\n' % n))
    keys.append(("Software\\Classes\\TypeLib\\" + guid() + "\\1.0", '@="Library %d"\n' % n))
for n in range(2700):
    keys.append(("Software\\Microsoft\\Windows\\CurrentVersion\\Setup\\Files\\%05d" % n,
                 '"Path"="C:\\\\windows\\\\system32\\\\file%05d.dll"\n"Size"=dword:%08x\n' % (n, n * 977)
                 + (hexvalue("Data", 90) if n % 4 == 0 else "")))
for n in range(300):
    keys.append(("System\\CurrentControlSet\\Services\\Service%03d" % n,
                 '"Start"=dword:00000003\n"Type"=dword:00000001\n"ImagePath"=str(2):"%%SystemRoot%%\\\\system32\\\\drivers\\\\s%03d.sys"\n' % n))
keys.append(("Software\\Classes\\Software\\Software Untergrund\\EEXP",
             '"Plugin"=dword:00000000\n"ResBase"="C:\\\\EEP\\\\Resourcen"\n"Version"=dword:00060000\n'))
keys.sort(key=lambda k: k[0].lower())
with open(os.path.join(prefix, "system.reg"), "w") as out:
    out.write("WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n\n")
    for key, values in keys:
        out.write(header(key) + values + "\n")
with open(os.path.join(prefix, "user.reg"), "w") as out:
    out.write("WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n")
    for n in range(400):
        out.write(header("Software\\Wine\\Settings\\Entry%03d" % n) + '"Value"="%d"\n\n' % n)
    out.write(header("Control Panel\\Desktop") + '"ScreenSaveActive"="1"\n')
PY

export STARTUP_BENCH_RUNS="${STARTUP_BENCH_RUNS:-41}"
# The X server and the window manager run on the same two cores: they are
# part of every window's way to the screen.
taskset -c 0,1 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  openbox </dev/null >/dev/null 2>&1 &
  sleep 1
  python3 - "$@"
' startup-bench "$build" "$work" <<'PY'
import os, statistics, subprocess, sys, time
build, work = sys.argv[1], sys.argv[2]
runs = int(os.environ["STARTUP_BENCH_RUNS"])
small = os.path.join(work, "small.bin")

def to_expose(command, environment, starts=runs):
    times = []
    for _ in range(starts):
        start = time.monotonic_ns()
        out = subprocess.run(command, env=environment, capture_output=True, text=True, timeout=60).stdout
        stamps = [line.split()[-1] for line in out.splitlines() if line.startswith("first expose ")]
        if not stamps:
            sys.exit("startup-bench: %s was never shown" % command[0])
        times.append((int(stamps[0]) - start) / 1e6)
    return statistics.median(times)

ok = True
# Taken in turns, so that a busy moment of the machine falls on all three.
programs = {"md5sum": ["md5sum", small],
            "qtcore": [os.path.join(build, "bench", "BareCoreMd5"), small],
            "cli": [os.path.join(build, "src", "trassomat-cli"), "md5", small]}
starts = {name: [] for name in programs}
for _ in range(runs):
    for name, command in programs.items():
        start = time.monotonic_ns()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        starts[name].append((time.monotonic_ns() - start) / 1e6)
md5sum, qtcore, cli = (statistics.median(starts[name]) for name in ("md5sum", "qtcore", "cli"))
print("md5 of one 4 KiB file, median of %d starts" % runs)
print("  md5sum              %6.2f ms" % md5sum)
print("  a QtCore program    %6.2f ms (%.2f x md5sum: the floor of any Qt program)" % (qtcore, qtcore / md5sum))
print("  trassomat-cli md5   %6.2f ms (%.2f x the QtCore program)" % (cli, cli / qtcore))
print("  ratio               %6.2f x md5sum (goal: at most 3)" % (cli / md5sum))
ok = ok and cli / md5sum <= 3.0

environment = dict(os.environ, TRASSOMAT_BENCH_FIRST_EXPOSE="1")
program = [os.path.join(build, "src", "trassomat")]
bare = to_expose([os.path.join(build, "bench", "BareWindow")], environment)
text = to_expose([os.path.join(build, "bench", "BareWindow"), "--text"], environment)
# The first start stores the settings the window restores; the starts
# measured are those of a user who has started it before.
first = to_expose(program, environment, 1)
to_expose(program, environment, 1)
window = to_expose(program, environment)
print("start-up to the window on the screen, median of %d starts" % runs)
print("  bare Qt window      %6.2f ms" % bare)
print("  the same with text  %6.2f ms (fonts: what any window with text pays beside it)" % text)
print("  trassomat           %6.2f ms (the very first start, with no settings yet: %.2f ms)" % (window, first))
print("  ratio               %6.2f x the bare window (goal: at most 1.5)" % (window / bare))
ok = ok and window / bare <= 1.5
sys.exit(0 if ok else 1)
PY
