"""What the comparison scripts share about sample files."""


def is_dxf(path):
    """ASCII DXF files begin with a SECTION (maybe after comments), binary ones with their sentinel.
    (The entity listing beside the R1.4 sample has the name of a DXF file but is none.)"""
    with open(path, "rb") as f:
        start = f.read(4096)
    if start.startswith(b"AutoCAD Binary DXF"):
        return True
    lines = [line.strip() for line in start.splitlines()[:40]]
    return any(a == b"0" and b == b"SECTION" for a, b in zip(lines, lines[1:]))
