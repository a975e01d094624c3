#!/usr/bin/env python3
"""Keeps the README's table of the window layer true.

Each row of the table under "### The window layer" names one or more units in
backticks, then the units they include, then what they hold. A unit is the
files of windows/ whose name starts with it (prepared_picture_writer.cpp is
prepared_picture's). The check fails when a file of windows/ belongs to no
row, when a row names a unit with no file, when a row's includes are not
exactly those its files have, or when the includes run in a circle.

    scripts/check-units.py [ROOT]
"""

import pathlib
import re
import sys

HEADING = "### The window layer"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)\.h"', re.MULTILINE)
NAMES = re.compile(r"`([a-z0-9_]+)`")


def table_rows(readme):
    lines = readme.splitlines()
    try:
        start = lines.index(HEADING)
    except ValueError:
        sys.exit(f"check-units: no '{HEADING}' heading in README.md")
    rows = []
    for line in lines[start + 1:]:
        if rows and not line.startswith("|"):
            break
        if not line.startswith("|") or set(line) <= set("|- "):
            continue
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        if len(cells) < 3 or cells[0] == "Unit":
            continue
        rows.append((NAMES.findall(cells[0]), set(NAMES.findall(cells[1]))))
    return rows


def owner(stem, units):
    matches = [u for u in units if stem == u or stem.startswith(u + "_")]
    return max(matches, key=len) if matches else None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    rows = table_rows((root / "README.md").read_text(encoding="utf-8"))
    row_of = {unit: index for index, (units, _) in enumerate(rows) for unit in units}
    files = sorted(p for p in (root / "windows").iterdir() if p.suffix in (".h", ".cpp"))
    faults = []
    found = {index: set() for index in range(len(rows))}
    owned = set()
    for path in files:
        unit = owner(path.stem, row_of)
        if unit is None:
            faults.append(f"windows/{path.name} belongs to no row of the table")
            continue
        owned.add(unit)
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = owner(included, row_of)
            if target is not None and row_of[target] != row_of[unit]:
                found[row_of[unit]].add(target)
    faults += [f"the table names `{u}`, which has no file in windows/" for u in row_of if u not in owned]
    for index, (units, told) in enumerate(rows):
        name = ", ".join(units)
        for missing in sorted(found[index] - told):
            faults.append(f"{name} includes `{missing}`, which its row does not say")
        for extra in sorted(told - found[index]):
            faults.append(f"{name}: its row says it includes `{extra}`, which it does not")
    # A circle: a row that reaches itself through the rows it includes.
    edges = {index: {row_of[t] for t in targets} for index, targets in found.items()}
    state = {}

    def visit(index, path):
        state[index] = "open"
        for target in sorted(edges[index]):
            if state.get(target) == "open":
                circle = path[path.index(target):] + [target]
                faults.append("includes run in a circle: " + " → ".join(rows[i][0][0] for i in circle))
            elif target not in state:
                visit(target, path + [target])
        state[index] = "done"

    for index in edges:
        if index not in state:
            visit(index, [index])
    for fault in faults:
        print(f"check-units: {fault}", file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"check-units: {len(files)} files in {len(rows)} rows, includes as the table says, no circle")


if __name__ == "__main__":
    main()
