#!/usr/bin/env python3
"""A headless run given --window lays the interface out for that size: the main menu's dump-ui
has the window's size, its corner buttons at the window's corners and everything inside it.

usage: check_layout.py ROADHAUL SCENARIO WORKDIR
"""
import json
import os
import subprocess
import sys

roadhaul, scenario, work = sys.argv[1:4]
SMALLEST_SCALE = 14 / 22  # the scale never goes below what keeps the smallest text at 14 px


def run(size):
    folder = os.path.join(work, size or "default")
    os.makedirs(folder, exist_ok=True)
    args = [roadhaul, "--headless", "--seed", "1", "--data-dir", os.path.join(folder, "data"), "--script", scenario]
    if size:
        args += ["--window", size]
    done = subprocess.run(args, cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{size}: the run failed ({done.returncode}): {done.stdout[-500:]}{done.stderr[-500:]}")
    with open(os.path.join(folder, "main_menu.json"), encoding="utf-8") as f:
        return json.load(f)


failures = []
for size, window in [(None, [1920, 1080]), ("720x1280", [720, 1280]), ("2400x1080", [2400, 1080])]:
    doc = run(size)
    what = size or "no --window"
    if doc["window"] != window:
        failures.append(f"{what}: window {doc['window']}, expected {window}")
    w, h = window
    scale = max(min(w / 1920, h / 1080), SMALLEST_SCALE)
    widgets = {x["name"]: x for x in doc["widgets"]}
    for x in doc["widgets"]:
        rx, ry, rw, rh = x["rect"]
        if rx < -0.5 or ry < -0.5 or rx + rw > w + 0.5 or ry + rh > h + 0.5:
            failures.append(f"{what}: {x['name']} {x['rect']} leaves the window")
    # 40 reference units in from their corners
    corners = {"PrivacyButton": (0, 0), "MoreGamesButton": (1, 1)}
    for name, (cx, cy) in corners.items():
        if name not in widgets:
            failures.append(f"{what}: no {name} in the layout")
            continue
        rx, ry, rw, rh = widgets[name]["rect"]
        side = rx if cx == 0 else w - (rx + rw)
        edge = ry if cy == 0 else h - (ry + rh)
        for gap in (side, edge):
            if abs(gap - 40 * scale) > 0.5:
                failures.append(f"{what}: {name} {widgets[name]['rect']} is not 40 units in from its corner")
print("\n".join(failures) or "layouts as expected")
sys.exit(1 if failures else 0)
