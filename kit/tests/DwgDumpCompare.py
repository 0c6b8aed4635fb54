#!/usr/bin/env python3
"""The drawing dumps of the example DWG files against the dumps of the DXF files saved beside
them: header, layouts and every entity (by handle) with its fields.

usage: DwgDumpCompare.py DRAWING_DUMP DRAWINGS_DIR   (exit 77 when the drawings are absent, 1 then
when QD_REQUIRE_SHARED_DATA=1)
"""
import json
import math
import os
import re
import subprocess
import sys

# name, relative tolerance, strict, same anonymous block numbers: the R14 twin was written by
# a later program that made up entities and names of its own; the PolyLine2D twin was written
# with six decimals; the 2004, 2007 and 2018 twins number their anonymous blocks from one higher.
CASES = [
    ("example_2000", 1e-9, True, True),
    ("example_r14", 1e-9, False, True),
    ("2000/PolyLine2D", 1e-6, True, True),
    ("example_2004", 1e-9, True, False),
    ("example_2007", 1e-9, True, False),
    ("example_2018", 1e-9, True, False),
]
# Set per case: anonymous block names compared without their numbers.
anonymous_loose = False
# Values that a DXF save recomputes or renumbers rather than copies.
SKIP_HEADER = {"extmin", "extmax", "thumbnail_bytes"}


def dump(tool, path):
    out = subprocess.run([tool, path], capture_output=True, check=False).stdout.decode("utf-8")
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def loose(text):
    return re.sub(r"^(\*[A-Z])\d+$", r"\1", text.upper())


def same(a, b, tol, strict, where, problems):
    if isinstance(a, bool) or isinstance(b, bool) or isinstance(a, str) or isinstance(b, str):
        names_alike = isinstance(a, str) and isinstance(b, str) and loose(a) == loose(b)
        if a != b and (strict or not names_alike) and not (anonymous_loose and names_alike):
            problems.append(f"{where}: {a!r} vs {b!r}")
        return
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        if abs(a - b) > tol * max(1.0, abs(a)):
            problems.append(f"{where}: {a} vs {b}")
        return
    if isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            problems.append(f"{where}: {len(a)} values vs {len(b)}")
            return
        for i, (x, y) in enumerate(zip(a, b)):
            same(x, y, tol, strict, f"{where}[{i}]", problems)
        return
    if isinstance(a, dict) and isinstance(b, dict):
        for key in a:
            if key in b:
                same(a[key], b[key], tol, strict, f"{where}.{key}", problems)
            elif strict:
                problems.append(f"{where}: no {key}")
        return
    if a != b:
        problems.append(f"{where}: {a!r} vs {b!r}")


def compare(tool, folder, name, tol, strict):
    dxf = dump(tool, os.path.join(folder, name + ".dxf"))
    dwg = dump(tool, os.path.join(folder, name + ".dwg"))
    problems = []
    if any(line["kind"] == "error" for line in dwg):
        return [f"{name}.dwg: {dwg}"]
    header_dxf = next(line for line in dxf if line["kind"] == "header")
    header_dwg = next(line for line in dwg if line["kind"] == "header")
    for key, value in header_dxf.items():
        if key not in SKIP_HEADER and key in header_dwg:
            same(value, header_dwg[key], tol, True, f"{name} header.{key}", problems)
    if strict:
        layouts_dxf = [line for line in dxf if line["kind"] == "layout"]
        layouts_dwg = [line for line in dwg if line["kind"] == "layout"]
        same(layouts_dxf, layouts_dwg, tol, strict, f"{name} layouts", problems)
    entities_dwg = {line["handle"]: line for line in dwg if line["kind"] == "entity"}
    compared = 0
    for line in dxf:
        if line["kind"] != "entity":
            continue
        other = entities_dwg.get(line["handle"])
        if other is None or (not strict and other["type"] != line["type"]):
            if strict:
                problems.append(f"{name}: entity {line['handle']} {line['type']} missing")
            continue
        compared += 1
        same(line, other, tol, strict, f"{name} {line['type']} {line['handle']}", problems)
    if compared == 0:
        problems.append(f"{name}: no entity compared")
    print(f"{name}: {compared} entities compared, {len(problems)} differences")
    return problems


def main():
    tool, folder = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(folder, "example_2000.dwg")):
        print("sample drawings not found")
        # Where they must be read (CI), their absence is a failure, not a skip.
        return 1 if os.environ.get("QD_REQUIRE_SHARED_DATA") == "1" else 77
    problems = []
    global anonymous_loose
    for name, tol, strict, numbered in CASES:
        anonymous_loose = not numbered
        problems += compare(tool, folder, name, tol, strict)
    for p in problems[:50]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
