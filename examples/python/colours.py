#!/usr/bin/python3
"""Teach the demo engram its colours in three orders and plot how its line table grows.

Each order types the four things the demo knows (rose, sky, grass, snow) one every 40
cycles, three rounds over; the per-cycle record gives the line table's length after every
cycle, and the plot shows the lines added since start-up against the cycles.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/colours.py [OUT.png]

Needs the built fennick and lorvex (build/bin) and Debian's python3-matplotlib.
"""

from __future__ import annotations

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # a file, no window
import matplotlib.pyplot as plt  # noqa: E402

import tarnix  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
BIN = ROOT / "build" / "bin"
ORDERS = {
    "rose, sky, grass, snow": ["rose", "sky", "grass", "snow"],
    "snow, grass, sky, rose": ["snow", "grass", "sky", "rose"],
    "sky, sky, rose, rose": ["sky", "sky", "rose", "rose"],
}
EVERY = 40    # cycles between two typed lines
ROUNDS = 3    # each order typed this many times
TAIL = 200    # cycles after the last line


def compiled_demo(where: Path) -> Path:
    """A copy of examples/demo compiled with fennick and lorvex."""
    folder = where / "demo"
    shutil.copytree(ROOT / "examples" / "demo", folder)
    for program in ("fennick", "lorvex"):
        subprocess.run([str(BIN / program)], cwd=folder, check=True, capture_output=True)
    return folder


def teach(folder: Path, words: list[str]) -> tuple[list[int], list[int]]:
    """Cycles and lines added since start-up, one point per cycle."""
    with tarnix.Run(folder, record=True, trace=False) as run:
        start = run.registers.lineno
        for word in words * ROUNDS:
            run.run(EVERY)
            run.type(word)
        run.run(TAIL)
        records = run.records()
    return [r["cycle"] for r in records], [r["lineno"] - start for r in records]


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("colours.png")
    fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
    with tempfile.TemporaryDirectory() as scratch:
        for label, words in ORDERS.items():
            folder = compiled_demo(Path(scratch) / label.replace(", ", "-"))
            cycles, learned = teach(folder, words)
            ax.step(cycles, learned, where="post", label=label)
    for k in range(len(next(iter(ORDERS.values()))) * ROUNDS):
        ax.axvline(EVERY * (k + 1), color="0.9", linewidth=0.8, zorder=0)
    ax.set_xlabel("cycle (grey: a line typed)")
    ax.set_ylabel("lines added to the line table")
    ax.set_title("The demo taught its colours in three orders")
    ax.legend(title="order typed")
    fig.tight_layout()
    fig.savefig(out)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
