#!/usr/bin/env python3
"""Checks what extract-dump prints for the GB sample drawings: every line a JSON object, each
sheet followed by its tables, the sheets, forms and scales of each file, and the assembly's title
block and detail rows; and the records of files that do not open, that are damaged, or whose
paper-space layout is damaged. Usage: extract-dump-check.py EXTRACT_DUMP_BIN DRAWINGS_DIR (exit 77
when the drawings are absent, 1 then when QD_REQUIRE_SHARED_DATA=1)."""
import json
import os
import subprocess
import sys
import tempfile

EXPECTED_SHEETS = {
    "assembly_a3_r2000_gbk.dxf": [("ISO A3", "1:1")],
    "part_a4_2018.dxf": [("ISO A4", "1:1")],
    "three_sheets_r2000_gbk.dxf": [("ISO A3", "1:1"), ("ISO A2", "1:2"), ("ISO A4", "1:1")],
    "fixture_blocks_2010.dxf": [("ISO A3", "1:1")],
}


def main():
    binary, drawings = sys.argv[1], sys.argv[2]
    folder = os.path.join(drawings, "gb")
    if not os.path.isdir(folder):
        # Where they must be read (CI), their absence is a failure, not a skip.
        if os.environ.get("QD_REQUIRE_SHARED_DATA") == "1":
            print("sample drawings absent, and QD_REQUIRE_SHARED_DATA=1 requires them")
            return 1
        print("sample drawings absent: skipped")
        return 77
    files = [os.path.join(folder, name) for name in sorted(EXPECTED_SHEETS)]
    out = subprocess.run([binary] + files, check=True, capture_output=True).stdout.decode("utf-8")
    lines = [json.loads(line) for line in out.splitlines()]
    sheets = {}
    tables = {}
    current = None
    for line in lines:
        kind = line["kind"]
        if kind == "viewport":
            current = (os.path.basename(line["file"]), len(sheets.get(os.path.basename(line["file"]), [])))
            sheets.setdefault(current[0], []).append((line["form"], line["scale"]))
            assert len(line["outer"]) == 2 and len(line["inner"]) == 2, line
        elif kind == "table":
            assert current is not None, "a table before any sheet"
            tables[current + (line["table"],)] = line
        elif kind == "record":
            # 603: a font the drawing names is not in the program's font folder (none here).
            assert line["code"] in (-1, 603), line
    assert sheets == {name: value for name, value in EXPECTED_SHEETS.items()}, sheets
    title = tables[("assembly_a3_r2000_gbk.dxf", 0, "标题栏")]
    record = dict(zip(title["fields"], title["records"][0]))
    assert (record["代号"], record["名称"], record["比例"], record["重量"]) == ("QD-100-00", "减速器", "1:1", "45.6"), record
    details = tables[("assembly_a3_r2000_gbk.dxf", 0, "明细表")]
    assert [row[0] for row in details["records"]] == ["1", "2", "3", "4", "5"], details
    check_bad_files(binary, os.path.join(folder, "assembly_a3_r2000_gbk.dxf"))
    check_configured(binary, os.path.join(drawings, "real"))
    print("extract-dump output as expected")
    return 0


def records_by_file(lines):
    """The outcome record (code and text) of each file, and the module's record before it."""
    outcome, module = {}, {}
    for line in lines:
        if line["kind"] != "record":
            continue
        if line["msg1"]:
            module[line["msg1"]] = line
        else:
            path, _, text = line["text"].partition(":   ")
            outcome[path] = (line["code"], text)
    return outcome, module


def check_bad_files(binary, assembly):
    with open(assembly, "rb") as f:
        original = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        cut = os.path.join(tmp, "cut.dxf")
        with open(cut, "wb") as f:
            f.write(original[: len(original) // 2])
        # The paper-space layout's record under another type name: the model sheet still reads.
        layout_damaged = os.path.join(tmp, "layout_damaged.dxf")
        layout1 = original.index(b"LAYOUT\n  5\n1E\n")
        with open(layout_damaged, "wb") as f:
            f.write(original[:layout1] + b"LAYOUX" + original[layout1 + 6 :])
        missing = os.path.join(tmp, "missing.dxf")
        run = subprocess.run([binary, cut, missing, tmp, layout_damaged], capture_output=True)
        assert run.returncode == 1, run.returncode
        outcome, module = records_by_file(json.loads(line) for line in run.stdout.decode("utf-8").splitlines())
        assert outcome[cut] == (1, "文件加载失败"), outcome[cut]
        assert outcome[missing] == (1, "文件打开错误"), outcome[missing]
        assert outcome[tmp] == (1, "文件打开错误"), outcome[tmp]
        assert module[tmp]["text"] == "文件无法打开：这是一个文件夹，不是文件", module[tmp]
        assert outcome[layout_damaged] == (-1, "图纸信息提取成功"), outcome[layout_damaged]


# Configurations written for hand-drawn assemblies, kept beside the DWG module's tests, and the
# detail rows they read: (drawing, number of rows).
CONFIGURED = [("vehicle_assembly_2013", 19), ("gearbox_assembly_2018", 41)]


def check_configured(binary, real):
    """--config: each configuration reads every detail row of its drawing, numbered in order."""
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dwg", "tests", "data")
    for drawing, rows in CONFIGURED:
        config = os.path.join(fixtures, drawing, "QuorelDelvanConfig.xml")
        run = subprocess.run([binary, "--config", config, os.path.join(real, drawing + ".dwg")],
                             check=True, capture_output=True)
        lines = [json.loads(line) for line in run.stdout.decode("utf-8").splitlines()]
        details = [line for line in lines if line["kind"] == "table" and line["table"] == "明细表"]
        assert len(details) == 1, details
        numbers = [record[details[0]["fields"].index("序号")] for record in details[0]["records"]]
        assert numbers == [str(n) for n in range(1, rows + 1)], (drawing, numbers)
    missing = subprocess.run([binary, "--config", os.path.join(fixtures, "none.xml"), "x.dwg"], capture_output=True)
    assert missing.returncode == 2, missing.returncode


if __name__ == "__main__":
    sys.exit(main())
