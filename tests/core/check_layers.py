#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that each folder of the core includes only the folders below it.

The application knows no window and the windows know no application: the
program's one list of windows, at the top, puts them together. An include
that reaches upwards (a calculator including the application, say) would
close a circle that a single static library hides, so it fails here.
Usage: check_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

# Each folder of the core with the folders it may include, besides itself.
ALLOWED = {
    "values": set(),
    "messages": set(),
    "dates": {"values", "messages"},
    "window": {"values", "messages"},
    "report": {"window", "values", "messages"},
    "cashflows": {"dates", "values", "messages"},
    "solvers": {"window", "values", "messages"},
    "calculators": {"solvers", "window", "values", "messages"},
    "export": {"calculators", "cashflows", "dates", "report", "window", "values", "messages"},
    "app": {"report", "window", "values", "messages"},
}
# The top of the core may include any of it.
ALLOWED["program"] = set(ALLOWED)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in {".h", ".cpp", ".inc"}:
                continue
            for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if included != folder and included not in allowed:
                    faults.append(f"{path.relative_to(root)} includes {included}/, which stands above {folder}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
