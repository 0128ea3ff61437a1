#!/usr/bin/env python3
"""Checks the shipped defaults files: every GUID that the program itself names is present, in
every version whose period uses it, on the item whose meaning the program gives it; and the files
hold together (unique GUIDs, full code-list rows, reference numbers that exist).

    check_fixed_guids.py DATA_FOLDER
"""

import os
import sys
import xml.etree.ElementTree as ET

# (code list, GUID, column, expected cell, schemes, first methodology period)
FIXED = [
    ("FuelTypeProduced", "6431970E-35A6-4F45-AE42-09192C141CCF", "Item", "Liquid Hydrogen - RFNBO",
     ("uk", "irish"), 5),
    ("FuelTypeProduced", "6431970E-35A6-4F45-AE42-09192C141CCF", "RFNBO", "1", ("uk", "irish"), 5),
    ("PlantInOp", "74C872DD-ECF0-4832-B927-2552CC5CB497", "code", "0", ("uk", "irish"), 0),
    ("PlantInOp", "2B6BA6A0-6F59-4A7B-BBD7-F1DEE0587EDA", "code", "1", ("uk", "irish"), 0),
    ("PlantInOp", "DCFCF8F2-6282-46DB-98D7-1AD85233DAE1", "code", "2", ("uk", "irish"), 0),
    ("LandUse301105", "287F1CEB-E15C-47FD-A535-FB69CCC23098", "code", "RFNBO", ("uk",), 5),
    ("LandUse301105", "CBF98B3B-B3E5-4AAC-8300-A7A1D2554940", "code", "RFNBO", ("irish",), 5),
    ("R09LULandUse", "7D8C22ED-3CAE-4042-BEF8-938BBC6485A0", "Item", "Other wooded land",
     ("uk", "irish"), 0),
    ("R09LULandUse", "979D6FD9-C9B7-4CC5-BACC-9B6BC0FB3E87", "Item",
     "Forest land (canopy cover over 30%)", ("uk", "irish"), 0),
    ("R09LULandUse", "3D347289-E494-4B31-AFB5-4AB9ACAB930F", "Item",
     "Forest land (canopy cover 10-30%)", ("uk", "irish"), 0),
    ("R09LULandUse", "E55A5679-33CF-4BD6-8B55-13403D281070", "Item", "Forest plantation",
     ("uk", "irish"), 0),
    ("R09LULandUse", "2CCF3758-925A-4800-AE55-4B7F219D477C", "Item", "Scrubland", ("uk", "irish"), 0),
    ("R09LULandUse", "CE943211-E010-449A-9CBE-1DC5A1BD18F4", "Item", "Savannah", ("uk", "irish"), 0),
    ("R09LUClimateRegion", "EDA7CC2C-FE63-451E-84CF-ED661BBC9B6F", "Item", "Tropical, moist",
     ("uk", "irish"), 0),
    ("R09LUClimateRegion", "DC6C8BCB-D944-448C-9555-85F140164748", "Item", "Tropical, wet",
     ("uk", "irish"), 0),
    ("Country", "D5D7B0CD-C954-4683-9C06-AB139AAF311D", "InChainOnly", "1", ("uk", "irish"), 0),
    ("FeedstockType", "06595B4A-030B-4673-ADE8-42AD39C41C97", "Item", "Wet manure",
     ("uk", "irish"), 0),
    ("FeedstockType", "14664C91-AE75-4E52-81F0-BE54B6E02A2A", "Item", "Soy", ("uk", "irish"), 0),
]
FILES = {"uk": "defaults.xml", "irish": "defaults.irish.xml"}


def period_of(ident):
    y = int(ident[:4]) * 10
    if y == 20110 and ident[4:6] == "12" and int(ident[6:8]) >= 15:
        y = 20115
    for limit, period in ((20100, 0), (20110, 1), (20115, 2), (20130, 3), (20210, 4)):
        if y < limit:
            return period
    return 5


def read_maps(version):
    maps = {}
    for m in version.find("maps"):
        cols = ["Item"] + (m.get("subcols", "").split(",") if m.get("subcols") else [])
        rows = {}
        for line in (m.text or "").splitlines():
            if not line:
                continue
            guid, _, value = line.partition("=")
            fields = value[1:].split("|")
            rows[guid.upper()] = fields
        maps[m.get("ident").lower()] = (cols, rows, (m.text or "").splitlines())
    return maps


def check_structure(name, ident, version, maps, problems):
    for list_ident, (cols, rows, lines) in maps.items():
        guids = [l.partition("=")[0].upper() for l in lines if l]
        if len(set(guids)) != len(guids):
            problems.append(f"{name} {ident}: a GUID twice in {list_ident}")
        for g, fields in rows.items():
            if len(fields) != len(cols):
                problems.append(f"{name} {ident}: {list_ident} row {g} has {len(fields)} cells "
                                f"for {len(cols)} columns")
    nrefs = len((version.findtext("References") or "").splitlines())
    texts = [(l.get("ident"), l.text or "", False) for l in version.find("lookups")]
    texts += [(p.get("ident"), p.text or "", True) for p in version.iter("prop")]
    for owner, text, is_prop in texts:
        for line in text.splitlines():
            value = line.partition("=")[2]
            cells = [c for row in value.split(";") for c in row.split(",")] if is_prop else [value]
            for cell in cells:
                parts = cell.split("|")
                ref_field = parts[2] if is_prop and len(parts) > 2 else (
                    parts[1] if not is_prop and len(parts) > 1 else "-1")
                ref = int(ref_field) if ref_field.lstrip("-").isdigit() else -1
                if ref >= nrefs:
                    problems.append(f"{name} {ident}: {owner} names reference {ref} of {nrefs}")


def main(argv):
    data = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..",
                                                      "data")
    problems = []
    for scheme, name in FILES.items():
        root = ET.parse(os.path.join(data, name)).getroot()
        versions = root.find("versions")
        if versions is None or len(versions) == 0:
            problems.append(f"{name}: no versions")
            continue
        periods = set()
        for version in versions:
            ident = version.get("ident")
            period = period_of(ident)
            periods.add(period)
            maps = read_maps(version)
            check_structure(name, ident, version, maps, problems)
            for list_ident, guid, column, expected, schemes, first in FIXED:
                if scheme not in schemes or period < first:
                    continue
                cols, rows, _ = maps.get(list_ident.lower(), ([], {}, []))
                where = f"{name} {ident} {list_ident} {guid}"
                if guid not in rows:
                    problems.append(f"{where}: missing")
                    continue
                lower = [c.lower() for c in cols]
                cell = rows[guid][lower.index(column.lower())] if column.lower() in lower else None
                if cell != expected:
                    problems.append(f"{where}: {column} is {cell!r}, expected {expected!r}")
        wanted = {0, 1, 2, 3, 4, 5} if scheme == "uk" else {1, 2, 3, 4, 5}
        if not wanted <= periods:
            problems.append(f"{name}: no version for periods {sorted(wanted - periods)}")
    for p in problems:
        print(p)
    print(f"{len(problems)} problems" if problems else "all fixed GUIDs present")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
