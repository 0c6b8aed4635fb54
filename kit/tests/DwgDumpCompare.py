#!/usr/bin/env python3
"""The drawing dumps of every DWG file that has a DXF file saved beside it (its twin) against
the dump of that twin: header, layouts and every entity with its fields. Entities pair by handle;
in files before R13, whose DXF twins have no handles or handles of their own, by owner, type and
order. The DWG reader must not warn about any of them.

A DXF file beside a DWG file that is no DXF file (the entity listing beside the R1.4 sample) is
no twin. A spline drawn through fit points keeps only those in a DWG file; its DXF twin adds the
control points computed from them: such splines are compared by their degree and fit points.

usage: DwgDumpCompare.py DRAWING_DUMP DRAWINGS_DIR [MORE_DIRS_OR_DWG_FILES...]   (exit 77 when the
drawings are absent, 1 then when QD_REQUIRE_SHARED_DATA=1; a DWG file named that is not there is
left out: a sample brought in from elsewhere is found in the folders once it is moved there)
"""
import json
import math
import os
import re
import subprocess
import sys

from dxf_files import is_dxf

# Twins that differ in known ways, by path below their folder: relative tolerance, strict, same
# anonymous block numbers. The R14 twin was written by a later program that made up entities and
# names of its own; the PolyLine2D twin was written with six decimals; the 2004 to 2018 examples'
# twins number their anonymous blocks from one higher. Every other twin: (1e-9, True, True).
SPECIAL = {
    "example_r14": (1e-9, False, True),
    "2000/PolyLine2D": (1e-6, True, True),
    "example_2004": (1e-9, True, False),
    "example_2007": (1e-9, True, False),
    "example_2010": (1e-9, True, False),
    "example_2013": (1e-9, True, False),
    "example_2018": (1e-9, True, False),
}
# The versions before R13: their twins were written with six decimals and name the default
# text style "Standard" where the table holds "STANDARD".
OLD_VERSIONS = {"AC1.50", "AC2.10", "AC1001", "AC1002", "AC1003", "AC1004", "AC1006", "AC1009"}
# Set per case: anonymous block names compared without their numbers; names without case.
anonymous_loose = False
case_loose = False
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
        without_case = case_loose and isinstance(a, str) and isinstance(b, str) and a.upper() == b.upper()
        if a != b and not without_case and (strict or not names_alike) and not (anonymous_loose and names_alike):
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


def fitted_by_points_only(dwg_line, dxf_line):
    """The fields of a spline drawn through fit points that its DWG record keeps."""
    if dwg_line.get("type") != "SPLINE" or not dwg_line.get("fit_points") or dwg_line.get("control_points"):
        return dwg_line, dxf_line
    dropped = ("knots", "control_points", "weights")
    return ({k: v for k, v in dwg_line.items() if k not in dropped},
            {k: v for k, v in dxf_line.items() if k not in dropped})


def by_owner_type_order(lines):
    """Entities keyed by owner, type and their number among those of that owner and type."""
    keyed = {}
    counts = {}
    for line in lines:
        if line["kind"] != "entity":
            continue
        base = (line["owner"].upper(), line["type"])
        counts[base] = counts.get(base, 0) + 1
        keyed[base + (counts[base],)] = line
    return keyed


def without_handles(value):
    if isinstance(value, dict):
        return {k: without_handles(v) for k, v in value.items() if k != "handle"}
    if isinstance(value, list):
        return [without_handles(v) for v in value]
    return value


def compare(tool, folder, name, tol, strict):
    global case_loose
    dxf = dump(tool, os.path.join(folder, name + ".dxf"))
    dwg = dump(tool, os.path.join(folder, name + ".dwg"))
    problems = []
    if any(line["kind"] == "error" for line in dwg):
        return [f"{name}.dwg: {dwg}"]
    for line in dwg:
        if line["kind"] == "warning":
            problems.append(f"{name}.dwg warns: {line.get('handle', '')} {line.get('message', '')}")
    header_dxf = next(line for line in dxf if line["kind"] == "header")
    header_dwg = next(line for line in dwg if line["kind"] == "header")
    old = header_dwg.get("version") in OLD_VERSIONS
    case_loose = old
    if old:
        tol = max(tol, 1e-6)
    for key, value in header_dxf.items():
        if key not in SKIP_HEADER and key in header_dwg:
            same(value, header_dwg[key], tol, True, f"{name} header.{key}", problems)
    if strict:
        layouts_dxf = [line for line in dxf if line["kind"] == "layout"]
        layouts_dwg = [line for line in dwg if line["kind"] == "layout"]
        if old:
            layouts_dxf, layouts_dwg = without_handles(layouts_dxf), without_handles(layouts_dwg)
        same(layouts_dxf, layouts_dwg, tol, strict, f"{name} layouts", problems)
    if old:
        entities_dxf = by_owner_type_order(dxf)
        entities_dwg = by_owner_type_order(dwg)
        for key in entities_dwg.keys() - entities_dxf.keys():
            problems.append(f"{name}: entity {key} only in the DWG file")
    else:
        entities_dxf = {line["handle"]: line for line in dxf if line["kind"] == "entity"}
        entities_dwg = {line["handle"]: line for line in dwg if line["kind"] == "entity"}
    compared = 0
    for key, line in entities_dxf.items():
        other = entities_dwg.get(key)
        if other is None or (not strict and other["type"] != line["type"]):
            if strict:
                problems.append(f"{name}: entity {key} {line['type']} missing")
            continue
        compared += 1
        if old:
            line, other = without_handles(line), without_handles(other)
        other, line = fitted_by_points_only(other, line)
        same(line, other, tol, strict, f"{name} {line['type']} {key}", problems)
    if compared == 0:
        problems.append(f"{name}: no entity compared")
    print(f"{name}: {compared} entities compared, {len(problems)} differences")
    return problems


def has_twin(dwg):
    twin = dwg[:-4] + ".dxf"
    return os.path.isfile(twin) and is_dxf(twin)


def twins(folder):
    """Paths below the folder, without extension, of the DWG files that have a DXF twin."""
    found = []
    for root, _, files in os.walk(folder):
        for file in files:
            if file.endswith(".dwg") and has_twin(os.path.join(root, file)):
                found.append(os.path.relpath(os.path.join(root, file[:-4]), folder))
    return sorted(found)


def cases(paths):
    """(folder, name) of every DWG file with a twin in the folders, and of the DWG files named."""
    found = []
    for path in paths:
        if os.path.isdir(path):
            found += [(path, name) for name in twins(path)]
        elif path.endswith(".dwg") and os.path.isfile(path) and has_twin(path):
            found.append((os.path.dirname(path), os.path.basename(path)[:-4]))
    return found


def main():
    tool, folders = sys.argv[1], sys.argv[2:]
    if not os.path.isfile(os.path.join(folders[0], "example_2000.dwg")):
        print("sample drawings not found")
        # Where they must be read (CI), their absence is a failure, not a skip.
        return 1 if os.environ.get("QD_REQUIRE_SHARED_DATA") == "1" else 77
    problems = []
    global anonymous_loose
    for folder, name in cases(folders):
        tol, strict, numbered = SPECIAL.get(name, (1e-9, True, True))
        anonymous_loose = not numbered
        problems += compare(tool, folder, name, tol, strict)
    for p in problems[:50]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
