#!/usr/bin/python3
"""Compares what drawing-dump prints for DXF files with what ezdxf reads from them. Entities
pair by handle; in files without handles (R12 and older saved without them), by owner, type and
order.

usage: compare_with_ezdxf.py [--rewrite REWRITE_PROGRAM] DUMP_PROGRAM FILE_OR_FOLDER...
(a file named that is not there is left out: a sample brought in from elsewhere is found in the
folders once it is moved there)
With --rewrite every file is also written again by the kit's writer (ASCII and binary) and by
ezdxf (binary); each copy must agree with ezdxf too, and give the same dump as the original.
Folders are searched for *.dxf (with their sub-folders). Exit 0 when every file agrees, 1 on a
difference, 77 (a skip) when ezdxf is not installed or no file was found (1 for no file when
QD_REQUIRE_SHARED_DATA=1).
"""
import glob
import json
import os
import math
import subprocess
import tempfile
import sys

from dxf_files import is_dxf

try:
    import ezdxf
    from ezdxf.lldxf.encoding import decode_dxf_unicode
except ImportError:
    print("ezdxf is not installed for this Python: skipped")
    sys.exit(77)


def close(a, b):
    if isinstance(a, (list, tuple)):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, float) or isinstance(b, float):
        return math.isclose(float(a), float(b), rel_tol=1e-9, abs_tol=1e-9)
    return a == b


def vec(v):
    return [float(c) for c in v]


def text(s):
    return decode_dxf_unicode(s) if s else s


def angle(a, b):
    """Angles in degrees that mean the same direction."""
    d = (float(a) - float(b)) % 360.0
    return min(d, 360.0 - d) < 1e-7


def layer_of(e):
    """The layer, or None for entities that ezdxf keeps without attributes."""
    try:
        return e.dxf.layer
    except ezdxf.lldxf.const.DXFAttributeError:
        return None


def expected_fields(e):
    t = e.dxftype()
    d = e.dxf
    if t == "LINE":
        return {"start": vec(d.start), "end": vec(d.end)}
    if t == "CIRCLE":
        return {"center": vec(d.center), "radius": d.radius}
    if t == "ARC":
        return {"center": vec(d.center), "radius": d.radius,
                "start_angle": ("angle", d.start_angle), "end_angle": ("angle", d.end_angle)}
    if t == "LWPOLYLINE":
        return {"points": [list(p) for p in e.get_points("xyb")], "closed": bool(e.closed)}
    if t in ("TEXT", "ATTDEF"):
        f = {"insert": vec(d.insert), "height": d.height, "rotation": ("angle", d.get("rotation", 0.0)),
             "text": text(d.text), "halign": d.get("halign", 0), "style": d.get("style", "Standard")}
        f["valign"] = d.get("valign", 0)
        if t == "ATTDEF":
            f["tag"] = d.tag
            if e.has_embedded_mtext_entity:
                f.pop("text")
        return f
    if t == "MTEXT":
        return {"insert": vec(d.insert), "height": d.char_height, "attachment": d.attachment_point,
                "text": text(e.text)}
    if t == "INSERT":
        attribs = []
        for a in e.attribs:
            value = a.virtual_mtext_entity().text if a.has_embedded_mtext_entity else a.dxf.text
            attribs.append({"tag": a.dxf.tag, "text": text(value)})
        return {"name": d.name, "insert": vec(d.insert),
                "scale": [d.get("xscale", 1.0), d.get("yscale", 1.0), d.get("zscale", 1.0)],
                "rotation": ("angle", d.get("rotation", 0.0)), "attribs": attribs}
    if t == "VIEWPORT":
        return {"center": vec(d.center), "width": d.width, "height": d.height}
    if t in ("DIMENSION", "ARC_DIMENSION"):
        return {"block": d.get("geometry", ""), "text": text(d.get("text", ""))}
    if t == "HATCH":
        return {"pattern": d.pattern_name, "solid": bool(d.solid_fill), "loops": [hatch_loop(p) for p in e.paths],
                "seeds": [vec(s) for s in e.seeds]}
    if t == "SPLINE":
        return {"degree": d.degree, "knots": [float(k) for k in e.knots], "control_points": [vec(p) for p in e.control_points],
                "weights": [float(w) for w in e.weights], "fit_points": [vec(p) for p in e.fit_points]}
    if t == "ELLIPSE":
        return {"center": vec(d.center), "major_axis": vec(d.major_axis), "ratio": d.ratio,
                "start_param": d.start_param, "end_param": d.end_param}
    if t == "LEADER":
        return {"points": [vec(v) for v in e.vertices], "arrow": bool(d.get("has_arrowhead", 1)),
                "annotation": d.get("annotation_handle", "").upper()}
    if t == "MULTILEADER":
        c = e.context
        return {"text": text(c.mtext.default_content) if c.mtext else "",
                "block": c.block.block_record_handle.upper() if c.block else "",
                "leader_lines": [[vec(v) for v in line.vertices] for leader in c.leaders for line in leader.lines]}
    return {}


EDGE_KINDS = {1: "line", 2: "arc", 3: "ellipse", 4: "spline"}


def hatch_loop(path):
    """A boundary loop as the dump prints it: a polyline's vertex count or its edges' kinds."""
    if hasattr(path, "vertices"):
        return {"vertices": len(path.vertices)}
    return {"edges": [EDGE_KINDS.get(int(edge.type), str(int(edge.type))) for edge in path.edges]}


def release(version):
    """A version name in release order: the first releases wrote "AC1.50" or "AC2.10", before
    "AC1001" and the later names, which sort as they were released."""
    return ("0" + version) if "." in version else version


def compare_layouts(doc, version, layouts):
    problems = []
    mine = {l["name"]: l for l in layouts}
    if release(version) <= "AC1014":
        return problems  # layouts of older drawings are made up by each reader
    for layout in doc.layouts:
        d = layout.dxf_layout.dxf
        l = mine.get(layout.name)
        if l is None:
            problems.append("layout %s: not read" % layout.name)
            continue
        want = {
            "block": layout.block_record.dxf.name,
            "tab_order": d.get("taborder", 0),
            "paper_size": [d.get("paper_width", 0.0), d.get("paper_height", 0.0)],
            "margins": [d.get("left_margin", 0.0), d.get("bottom_margin", 0.0),
                        d.get("right_margin", 0.0), d.get("top_margin", 0.0)],
            "rotation": d.get("plot_rotation", 0),
            "plot_type": d.get("plot_type", 5),
            "paper_units": d.get("plot_paper_units", 1),
            "flags": d.get("plot_layout_flags", 0),
            "page_setup": d.get("page_setup_name", ""),
            "style_sheet": d.get("current_style_sheet", ""),
        }
        for key, value in want.items():
            if not close(l.get(key), value) and not (key == "block" and str(l.get(key)).lower() == value.lower()):
                problems.append("layout %s.%s: %r, ezdxf %r" % (layout.name, key, l.get(key), value))
    if len(mine) != len(list(doc.layouts)):
        problems.append("%d layouts, ezdxf %d" % (len(mine), len(list(doc.layouts))))
    return problems


def has_handles(doc):
    """False for drawings of R12 and older saved without handles: each reader numbers them."""
    return release(doc.dxfversion) > "AC1009" or doc.header.get("$HANDLING", 0) != 0


def owner_key(block):
    if block.block_record.is_modelspace:
        return "*model_space"
    if block.block_record.is_active_paperspace:
        return "*paper_space"
    return block.name.lower()


def compare_file(program, path):
    out = subprocess.run([program, path], capture_output=True, timeout=300)
    lines = [json.loads(l) for l in out.stdout.decode("utf-8").splitlines() if l.strip()]
    problems = []
    if out.returncode != 0 or not lines or lines[0].get("kind") != "header":
        return ["drawing-dump failed: %s %s" % (out.returncode, lines[:1])]
    doc = ezdxf.readfile(path)
    by_handle = has_handles(doc)
    ours = {}
    counts = {}
    for l in lines:
        if l["kind"] == "entity":
            if by_handle:
                ours[l["handle"].upper()] = l
            else:
                base = (l["owner"].lower(), l["type"])
                counts[base] = counts.get(base, 0) + 1
                ours["%s %s %d" % (base + (counts[base],))] = l
    header = lines[0]
    if header["version"] != doc.dxfversion and not (release(doc.dxfversion) > release(header["version"])):
        problems.append("version %s, ezdxf %s" % (header["version"], doc.dxfversion))
    problems += compare_layouts(doc, header["version"], [l for l in lines if l["kind"] == "layout"])
    raw = open(path, "rb").read()
    seen = set()
    counts = {}
    for block in doc.blocks:
        name = block.name
        in_file = name.encode() in raw or block.block_record.is_any_layout
        for e in block:
            if by_handle:
                h = e.dxf.handle.upper()
            else:
                base = (owner_key(block), e.dxftype())
                counts[base] = counts.get(base, 0) + 1
                h = "%s %s %d" % (base + (counts[base],))
            mine = ours.get(h)
            if mine is None:
                if in_file and e.dxftype() not in ("SEQEND",):
                    problems.append("%s %s in %s: not read" % (e.dxftype(), h, name))
                continue
            seen.add(h)
            if e.dxftype() != mine["type"]:
                problems.append("%s: type %s, ezdxf %s" % (h, mine["type"], e.dxftype()))
                continue
            if mine["owner"].lower() != name.lower() and not (
                    block.block_record.is_modelspace and mine["owner"] == "*Model_Space"):
                problems.append("%s: owner %s, ezdxf %s" % (h, mine["owner"], name))
            layer = layer_of(e)
            if layer is not None and mine["layer"] != layer:
                problems.append("%s: layer %r, ezdxf %r" % (h, mine["layer"], layer))
            for key, want in expected_fields(e).items():
                got = mine.get(key)
                if isinstance(want, tuple) and want[0] == "angle":
                    ok = got is not None and angle(got, want[1])
                else:
                    ok = close(got, want) if not isinstance(want, list) or not want or not isinstance(want[0], dict) \
                        else got == want
                if not ok:
                    problems.append("%s %s.%s: %r, ezdxf %r" % (e.dxftype(), h, key, got, want))
    for h, l in ours.items():
        if h not in seen:
            problems.append("%s %s in %s: not in ezdxf" % (l["type"], h, l["owner"]))
    return problems


def dump_entities(program, path, handles=True):
    """The entity lines of the dump; without their handles where the original had none (each
    writer numbers them its own way), by block."""
    out = subprocess.run([program, path], capture_output=True, timeout=300)
    lines = [l for l in out.stdout.decode("utf-8").splitlines() if '"kind":"entity"' in l]
    if handles:
        return lines
    entities = [json.loads(l) for l in lines]
    for e in entities:
        e.pop("handle", None)
    # Blocks may come in another order; the entities of one block keep theirs.
    return sorted(entities, key=lambda e: e["owner"])


def rewritten(rewrite, program, path, folder):
    """Checks of the files that the writer makes from path."""
    problems = []
    for mode in ("ascii", "binary"):
        target = os.path.join(folder, mode + "_" + os.path.basename(path))
        done = subprocess.run([rewrite, path, target, mode], capture_output=True, timeout=300)
        if done.returncode != 0:
            problems.append("%s writing failed: %s" % (mode, done.stderr.decode(errors="replace")))
            continue
        problems += ["%s copy: %s" % (mode, p) for p in compare_file(program, target)]
        if dump_entities(program, path) != dump_entities(program, target):
            problems.append("%s copy: entities differ from the original's" % mode)
    return problems


def ezdxf_binary(program, path, folder):
    """The same drawing saved as binary DXF by ezdxf (R12 ones with one-byte group codes)."""
    target = os.path.join(folder, "ezdxf_binary_" + os.path.basename(path))
    try:
        doc = ezdxf.readfile(path)
        handles = has_handles(doc)
        doc.saveas(target, fmt="bin")
    except Exception:  # ezdxf cannot write every drawing it reads as binary: nothing to check
        return []
    problems = ["ezdxf binary copy: %s" % p for p in compare_file(program, target)]
    if dump_entities(program, path, handles) != dump_entities(program, target, handles):
        problems.append("ezdxf binary copy: entities differ from the original's")
    return problems


def main():
    args = sys.argv[1:]
    rewrite = None
    if len(args) >= 2 and args[0] == "--rewrite":
        rewrite = args[1]
        args = args[2:]
    if len(args) < 2:
        print(__doc__)
        return 2
    program = args[0]
    paths = []
    for arg in args[1:]:
        if os.path.isdir(arg):
            paths += sorted(glob.glob(os.path.join(arg, "**", "*.dxf"), recursive=True))
        elif os.path.isfile(arg):
            paths.append(arg)
    # The entity listing beside the R1.4 sample has the name of a DXF file but is none.
    paths = [p for p in paths if is_dxf(p)]
    if not paths:
        # Where the sample drawings must be read (CI), their absence is a failure, not a skip.
        if os.environ.get("QD_REQUIRE_SHARED_DATA") == "1":
            print("no DXF files found, and QD_REQUIRE_SHARED_DATA=1 requires them")
            return 1
        print("no DXF files found: skipped")
        return 77
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for path in paths:
            problems = compare_file(program, path)
            if rewrite:
                problems += rewritten(rewrite, program, path, folder)
                problems += ezdxf_binary(program, path, folder)
            print("%s: %s" % (path, "agrees" if not problems else "%d differences" % len(problems)))
            for p in problems[:30]:
                print("  " + p)
            failed += bool(problems)
    print("%d passed, %d failed" % (len(paths) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
