#!/usr/bin/env python3
"""compare-catalogue.py LINUX_DIR LINUX_ROOT WINDOWS_DIR WINDOWS_ROOT: whether
two model catalogues written from copies of one resource folder are the same:
the same file names, every picture the same bytes, every page the same bytes
but for the date and the computer's name in the line "Datenbestand vom ... auf
Rechner ..." and the resource folder in paths. Exit 0 when they agree; else
the differences on stderr."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from importlib import import_module

normalise = import_module("normalise-paths").normalise

STAMP = re.compile(rb"Datenbestand vom [^<\r\n]* auf Rechner [^<\r\n]*")
TEXT = (".html", ".htm", ".css", ".js", ".txt", ".log", "")


def files(folder):
    found = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    return found


def content(path, root):
    with open(path, "rb") as f:
        data = f.read()
    if os.path.splitext(path)[1].lower() in TEXT or os.path.basename(path).startswith("."):
        data = STAMP.sub(b"Datenbestand vom <date> auf Rechner <computer>", data)
        text = data.decode("latin-1")
        data = normalise(text, root).encode("latin-1")
    return data


def main():
    linux, linux_root, windows, windows_root = sys.argv[1:5]
    a, b = files(linux), files(windows)
    same = True
    if set(a) != set(b):
        same = False
        print(f"only on Linux: {sorted(set(a) - set(b))[:10]}", file=sys.stderr)
        print(f"only on Windows: {sorted(set(b) - set(a))[:10]}", file=sys.stderr)
    pictures = [n for n in a if n.lower().endswith((".jpg", ".jpeg"))]
    if not pictures:
        same = False
        print("the Linux catalogue has no pictures", file=sys.stderr)
    for name in sorted(set(a) & set(b)):
        if content(a[name], linux_root) != content(b[name], windows_root):
            same = False
            print(f"{name} differs", file=sys.stderr)
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
