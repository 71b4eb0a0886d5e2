#!/usr/bin/env python3
"""normalise-paths.py ROOT < TEXT: TEXT with the resource folder ROOT (a Linux
or a Windows path) written as <RES> and every backslash as a slash, so that
what the Linux and the Windows build print of the same tree compares equal."""
import sys


def normalise(text, root):
    for variant in {root, root.replace("/", "\\"), root.replace("\\", "/")}:
        text = text.replace(variant, "<RES>")
    return text.replace("\\", "/")


if __name__ == "__main__":
    sys.stdout.write(normalise(sys.stdin.read(), sys.argv[1]))
