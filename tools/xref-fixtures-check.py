#!/usr/bin/env python3
"""Checks drawings that attach their frame from another file (written by xref-fixtures) against
the same sheets with the frame in place: ezdxf reads every file and finds the external reference
definitions as written; extract-dump gives each sheet the viewports, title block and detail list
of its in-place twin, and the records of references that are missing, unloaded, overlays inside
a reference or cycles; drawing-dump lists each reference with its saved and found path or reason
and its level. The GB sample split into a frame file and a sheet must extract as the sample.
Usage: xref-fixtures-check.py XREF_FIXTURES EXTRACT_DUMP DRAWING_DUMP GB_SAMPLE (the GB part is
left out when the sample is absent, a failure then when QD_REQUIRE_SHARED_DATA=1)."""
import json
import os
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:  # the rest of the checks need no ezdxf
    ezdxf = None

XREF, OVERLAY = 4, 8
MISSING = 605

# file: {block: (flags of the reference, saved path)}; "%DIR%" is the fixture folder.
DEFINITIONS = {
    "title_block.dxf": {"LOGO": (XREF, "logo.dxf")},
    "title_overlay_logo.dxf": {"LOGO": (XREF | OVERLAY, ".\\logo.dxf")},
    "sheet_absolute.dxf": {"FRAME_A3": (XREF, "%DIR%/frame_a3.dxf")},
    "sheets/sheet_relative.dxf": {"FRAME_A3": (XREF, "..\\frame_a3.dxf")},
    "sheet_windows.dxf": {"FRAME_A3": (XREF, "D:\\CAD\\模板\\FRAME_A3.DXF")},
    "sheet_overlay.dxf": {"FRAME_A3": (XREF | OVERLAY, "frame_a3.dxf")},
    "sheet_nested.dxf": {"TITLE": (XREF, "title_block.dxf")},
    "cycle_a.dxf": {"B": (XREF, "cycle_b.dxf")},
    "cycle_b.dxf": {"A": (XREF, "cycle_a.dxf")},
    "sheet_unloaded.dxf": {"FRAME_A3": (XREF, "frame_a3.dxf")},
}

# sheet, its in-place twin, the records it has beyond the twin's ((code, msg1), ...)
SAME_AS_IN_PLACE = [
    ("sheet_absolute.dxf", "sheet_inplace.dxf", []),
    ("sheets/sheet_relative.dxf", "sheet_inplace.dxf", []),
    ("sheet_windows.dxf", "sheet_inplace.dxf", []),
    ("sheet_overlay.dxf", "sheet_inplace.dxf", []),
    ("sheet_nested.dxf", "sheet_nested_inplace.dxf", []),
    ("sheet_nested_overlay.dxf", "sheet_inplace.dxf", []),
    ("cycle_a.dxf", "sheet_inplace.dxf", [(-1, "cycle_a.dxf")]),
]

# drawing: [(name, state, level, found file or None)] as drawing-dump lists them
REFERENCES = {
    "sheet_absolute.dxf": [("FRAME_A3", "loaded", 1, "frame_a3.dxf")],
    "sheets/sheet_relative.dxf": [("FRAME_A3", "loaded", 1, "frame_a3.dxf")],
    "sheet_windows.dxf": [("FRAME_A3", "loaded", 1, "frame_a3.dxf")],
    "sheet_nested.dxf": [("TITLE", "loaded", 1, "title_block.dxf"), ("TITLE|LOGO", "loaded", 2, "logo.dxf")],
    "sheet_nested_overlay.dxf": [("TITLE", "loaded", 1, "title_overlay_logo.dxf"), ("TITLE|LOGO", "overlay", 2, None)],
    "cycle_a.dxf": [("B", "loaded", 1, "cycle_b.dxf"), ("B|A", "cycle", 2, "cycle_a.dxf")],
    "sheet_missing.dxf": [("FRAME_A3", "not_found", 1, None)],
    "sheet_unloaded.dxf": [("FRAME_A3", "unloaded", 1, None)],
}


def run_json(command):
    out = subprocess.run(command, capture_output=True).stdout.decode("utf-8")
    return [json.loads(line) for line in out.splitlines()]


def extraction(extract_dump, path):
    """The sheets (rounded corners, form, scale, orientation, tables) and the records of a file,
    the outcome record left out (it names the file)."""
    sheets, records = [], []
    for line in run_json([extract_dump, path]):
        if line["kind"] == "viewport":
            corners = [[round(v, 3) for v in point] for point in line["outer"] + line["inner"]]
            sheets.append({"corners": corners, "form": line["form"], "scale": line["scale"],
                           "orientation": line["orientation"], "tables": []})
        elif line["kind"] == "table":
            sheets[-1]["tables"].append((line["table"], line["fields"], line["records"]))
        elif line["kind"] == "record" and not line["text"].endswith("图纸信息提取成功"):
            records.append((line["code"], line["msg1"]))
    return sheets, records


def check_definitions(folder):
    if ezdxf is None:
        print("ezdxf is not installed for this Python: the definitions are not checked with it")
        return
    for name, expected in DEFINITIONS.items():
        doc = ezdxf.readfile(os.path.join(folder, name))
        for block, (flags, path) in expected.items():
            definition = doc.blocks.get(block).block
            assert definition.dxf.flags & (XREF | OVERLAY) == flags, (name, block, definition.dxf.flags)
            assert definition.dxf.xref_path == path.replace("%DIR%", folder), (name, definition.dxf.xref_path)
            assert len(doc.blocks.get(block)) == 0, (name, block, "an external reference holds no entities")


def check_extraction(folder, extract_dump):
    for sheet, twin, extra in SAME_AS_IN_PLACE:
        got, records = extraction(extract_dump, os.path.join(folder, sheet))
        want, twin_records = extraction(extract_dump, os.path.join(folder, twin))
        assert want and want[0]["tables"], (twin, "the in-place sheet is recognised")
        assert got == want, (sheet, got, want)
        assert sorted(records) == sorted(twin_records + extra), (sheet, records)
    _, records = extraction(extract_dump, os.path.join(folder, "sheet_missing.dxf"))
    assert (MISSING, "frame_gone.dxf") in records, records
    for name in ("sheet_missing.dxf", "sheet_unloaded.dxf"):
        sheets, _ = extraction(extract_dump, os.path.join(folder, name))
        assert all(sheet["form"] != "ISO A3" for sheet in sheets), (name, "read without its frame", sheets)
    _, records = extraction(extract_dump, os.path.join(folder, "sheet_unloaded.dxf"))
    assert all(code != MISSING for code, _ in records), records


def check_dump(folder, drawing_dump):
    for name, expected in REFERENCES.items():
        lines = run_json([drawing_dump, os.path.join(folder, name)])
        got = [(l["name"], l["state"], l["level"], os.path.basename(l["found"]) if "found" in l else None)
               for l in lines if l["kind"] == "xref"]
        assert got == expected, (name, got)
        for line in lines:
            if line["kind"] == "xref":
                assert ("reason" in line) == (line["state"] != "loaded"), line
    entities = [l for l in run_json([drawing_dump, os.path.join(folder, "sheet_nested.dxf")]) if l["kind"] == "entity"]
    logo = [(l["type"], l["layer"]) for l in entities if l["owner"] == "TITLE|LOGO"]
    assert sorted(logo) == [("CIRCLE", "TITLE|LOGO|LOGO"), ("TEXT", "TITLE|LOGO|LOGO")], logo
    frame = {l["layer"] for l in entities if l["owner"] == "TITLE" and l["type"] == "LINE"}
    assert frame == {"TITLE|FRAME", "TITLE|TITLE"}, frame


def check_gb_split(folder, fixtures, extract_dump, sample):
    if not os.path.isfile(sample):
        if os.environ.get("QD_REQUIRE_SHARED_DATA") == "1":
            raise AssertionError("GB sample absent, and QD_REQUIRE_SHARED_DATA=1 requires it")
        print("GB sample absent: its split left out")
        return
    subprocess.run([fixtures, folder, sample], check=True)
    got, records = extraction(extract_dump, os.path.join(folder, "gb_sheet.dxf"))
    want, sample_records = extraction(extract_dump, sample)
    assert len(want) == 1 and [t[0] for t in want[0]["tables"]] == ["标题栏", "明细表"], want
    assert got == want, (got, want)
    assert records == sample_records, records


def main():
    fixtures, extract_dump, drawing_dump, sample = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([fixtures, folder], check=True)
        check_definitions(folder)
        check_extraction(folder, extract_dump)
        check_dump(folder, drawing_dump)
        check_gb_split(folder, fixtures, extract_dump, sample)
    print("drawings with external references read as their in-place twins")
    return 0


if __name__ == "__main__":
    sys.exit(main())
