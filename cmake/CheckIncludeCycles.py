#!/usr/bin/env python3
"""Fails when the files of a library include each other in a cycle that crosses its folders.

    CheckIncludeCycles.py ROOT LIBRARY

Reads the include graph of the C++ files below ROOT/LIBRARY (tests, benchmarks, fuzz targets and
test fixtures left out): a header and the source of the same name are one unit, and a unit
depends on every unit of the library whose header it includes by its path from the source root
("app/shell/Header.h"). Units that depend on each other through a chain form a cycle; a cycle
whose units lie in more than one folder ties those folders together, and is printed with one
chain of includes that closes it. Exit status 1 when there is such a cycle.
"""
import os
import re
import sys

SKIPPED = {"tests", "bench", "fuzz", "testing"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)\.h"', re.M)


def read_units(root, library):
    """unit (path from root, without extension) -> the units it includes."""
    units = {}
    for folder, subfolders, files in os.walk(os.path.join(root, library)):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED)
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            unit = os.path.relpath(path, root).rsplit(".", 1)[0]
            with open(path, encoding="utf-8", errors="replace") as text:
                units.setdefault(unit, set()).update(INCLUDE.findall(text.read()))
    return {unit: sorted(i for i in included if i in units and i != unit) for unit, included in units.items()}


def cycles(graph):
    """The strongly connected components of more than one unit (Tarjan, without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, 0)]
        while work:
            unit, position = work.pop()
            if position == 0:
                index[unit] = low[unit] = counter
                counter += 1
                stack.append(unit)
                on_stack.add(unit)
            successors = graph[unit]
            if position < len(successors):
                work.append((unit, position + 1))
                successor = successors[position]
                if successor not in index:
                    work.append((successor, 0))
                elif successor in on_stack:
                    low[unit] = min(low[unit], index[successor])
                continue
            for successor in successors:
                if successor in on_stack:
                    low[unit] = min(low[unit], low[successor])
            if low[unit] == index[unit]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == unit:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def shortest_path(graph, members, start, arrived):
    """The shortest chain of includes inside members from start to a unit that arrived() accepts."""
    previous = {start: None}
    queue = [start]
    while queue:
        unit = queue.pop(0)
        for successor in graph[unit]:
            if successor not in members or successor in previous:
                continue
            previous[successor] = unit
            if arrived(successor):
                chain = [successor]
                while previous[chain[-1]] is not None:
                    chain.append(previous[chain[-1]])
                return list(reversed(chain))
            queue.append(successor)
    return [start]


def closing_chain(graph, component):
    """A chain of includes inside the component that leaves the first unit's folder and comes back."""
    members = set(component)
    start = component[0]
    folder = os.path.dirname(start)
    out = shortest_path(graph, members, start, lambda unit: os.path.dirname(unit) != folder)
    back = shortest_path(graph, members | {start}, out[-1], lambda unit: unit == start)
    return out + back[1:]


def main():
    root, library = sys.argv[1], sys.argv[2]
    graph = read_units(root, library)
    failed = False
    for component in cycles(graph):
        folders = sorted({os.path.dirname(unit) for unit in component})
        if len(folders) < 2:
            continue
        failed = True
        print("include cycle across %s:" % ", ".join(folders))
        print("    " + " -> ".join(closing_chain(graph, component)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
