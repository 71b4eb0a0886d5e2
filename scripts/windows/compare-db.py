#!/usr/bin/env python3
"""compare-db.py LINUX.mdb LINUX_ROOT WINDOWS.mdb WINDOWS_ROOT: whether two
model databases built from copies of one resource folder hold the same rows
in every table. Paths are compared below their resource folder, and the
numbers that tie rows to a file are compared as that file's name (the order
in which a build meets the files may give them other numbers). Exit 0 when
they agree; else the differences on stderr."""
import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from importlib import import_module

normalise = import_module("normalise-paths").normalise

# table: (columns compared, {column: (table, name column) it refers to})
TABLES = {
    "gsbfiles": (["gsbfile", "hash"], {}),
    "mod2files": (["mod2file", "hash"], {}),
    "gsb": (["gsbfile_ID", "mod2file"], {"gsbfile_ID": ("gsbfiles", "gsbfile")}),
    "Beleuchtung": (["mod2file_ID", "beleuchtung"], {"mod2file_ID": ("mod2files", "mod2file")}),
    "Textur": (["mod2file_ID", "textur"], {"mod2file_ID": ("mod2files", "mod2file")}),
    "Achsen": (["gsbfile_ID", "Achse"], {"gsbfile_ID": ("gsbfiles", "gsbfile")}),
    "gsbinfo": (["gsbfile_ID", "Info"], {"gsbfile_ID": ("gsbfiles", "gsbfile")}),
    "status": (["typ", "wert"], {}),
}


def rows(path, root):
    db = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    names = {}
    for table in ("gsbfiles", "mod2files"):
        column = table[:-1]
        names[table] = {i: v for i, v in db.execute(f"SELECT ID, {column} FROM {table}")}
    result = {}
    for table, (columns, refs) in TABLES.items():
        found = []
        for row in db.execute(f"SELECT {', '.join(columns)} FROM {table}"):
            values = []
            for column, value in zip(columns, row):
                if column in refs:
                    value = names[refs[column][0]].get(value, f"<missing {value}>")
                if isinstance(value, str):
                    value = normalise(value, root)
                values.append(value)
            found.append(tuple(values))
        result[table] = sorted(found, key=repr)
    # Tables of no row of a model (the password's digest, salted anew by each build): their number of rows.
    for (table,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'"):
        if table not in TABLES and not table.startswith("sqlite_"):
            result[table] = db.execute(f'SELECT COUNT(*) FROM "{table}"').fetchone()[0]
    return result


def main():
    linux = rows(sys.argv[1], sys.argv[2])
    windows = rows(sys.argv[3], sys.argv[4])
    same = True
    for table in sorted(set(linux) | set(windows)):
        a, b = linux.get(table), windows.get(table)
        if a != b:
            same = False
            print(f"table {table} differs:", file=sys.stderr)
            if isinstance(a, list) and isinstance(b, list):
                print(f"  only on Linux: {[r for r in a if r not in b][:5]}", file=sys.stderr)
                print(f"  only on Windows: {[r for r in b if r not in a][:5]}", file=sys.stderr)
            else:
                print(f"  Linux {a!r}, Windows {b!r}", file=sys.stderr)
    if same and not linux.get("gsbfiles"):
        print("the databases are empty", file=sys.stderr)
        same = False
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
