#!/usr/bin/python3
"""Teach the demo engram its four words in three orders and plot how its line table grows.

The demo's copy learns sound sequences (the last number of its PARAM.TXT set to 1): each
typed line is kept as a sequence of its words. Every order types the same twelve words
(rose, sky, grass, snow, three rounds) within the same 480 cycles: a word a line every 40
cycles, two words a line every 80, or all four every 160. The per-cycle record gives the
line table's length after every cycle; the plot shows the lines added since start-up.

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
WORDS = ["rose", "sky", "grass", "snow"]
ROUNDS = 3  # the four words, this many times
# label: (words a line, cycles between two lines)
ORDERS = {"a word a line": (1, 40), "two words a line": (2, 80), "four words a line": (4, 160)}
TAIL = 200  # cycles after the last line


def compiled_demo(where: Path) -> Path:
    """A copy of examples/demo compiled with fennick and lorvex."""
    folder = where / "demo"
    shutil.copytree(ROOT / "examples" / "demo", folder)
    param = (folder / "PARAM.TXT").read_text().splitlines()
    param[9] = "1" + param[9][1:]  # learn sound sequences: 1 = yes
    (folder / "PARAM.TXT").write_text("\n".join(param) + "\n")
    for program in ("fennick", "lorvex"):
        subprocess.run([str(BIN / program)], cwd=folder, check=True, capture_output=True)
    return folder


def teach(folder: Path, per_line: int, every: int) -> tuple[list[int], list[int]]:
    """Cycles and lines added since start-up, one point per cycle."""
    words = WORDS * ROUNDS
    lines = [" ".join(words[i:i + per_line]) for i in range(0, len(words), per_line)]
    with tarnix.Run(folder, record=True, trace=False) as run:
        start = run.registers.lineno
        for line in lines:
            run.run(every)
            run.type(line)
        run.run(TAIL)
        records = run.records()
    return [r["cycle"] for r in records], [r["lineno"] - start for r in records]


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("colours.png")
    fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
    with tempfile.TemporaryDirectory() as scratch:
        for label, (per_line, every) in ORDERS.items():
            folder = compiled_demo(Path(scratch) / label.replace(" ", "-"))
            cycles, learned = teach(folder, per_line, every)
            ax.step(cycles, learned, where="post", label=label)
    ax.set_xlabel("cycle")
    ax.set_ylabel("lines added to the line table")
    ax.set_title("The demo taught rose, sky, grass, snow three times over, in three orders")
    ax.legend(title="order typed")
    fig.tight_layout()
    fig.savefig(out)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
