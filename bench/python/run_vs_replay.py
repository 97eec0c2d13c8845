#!/usr/bin/python3
"""A 100,000-cycle run of the demo three ways: tarnix-replay, run.run(100000) and
run.cycle() called 100,000 times; prints the times and the ratios to tarnix-replay.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/run_vs_replay.py [CYCLES] [REPEATS]

Each way runs start-up, the cycles and the end (its `$` at the next key test and the dumps)
on its own compiled copy of examples/demo, with its trace; the best of REPEATS (default 3)
counts, in wall time and in CPU time (of the child for tarnix-replay, of this process for the
others). Goals: run.run at most 1.05x, run.cycle at most 3x.
"""

from __future__ import annotations

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import tarnix

ROOT = Path(__file__).resolve().parents[2]
BIN = ROOT / "build" / "bin"


def compiled_demo(where: Path) -> Path:
    folder = where / "demo"
    shutil.copytree(ROOT / "examples" / "demo", folder)
    for program in ("fennick", "lorvex"):
        subprocess.run([str(BIN / program)], cwd=folder, check=True, capture_output=True)
    return folder


def timed(f) -> tuple[float, float]:
    wall, cpu = time.perf_counter(), time.process_time()
    f()
    return time.perf_counter() - wall, time.process_time() - cpu


def replay(folder: Path, cycles: int) -> tuple[float, float]:
    # "0 " answers the start prompt; the '$' is read at the key test after the last cycle.
    (folder / "SCRIPT").write_text(f"0 \n{cycles + 1} $\n")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    wall = time.perf_counter()
    with open(folder / "console.txt", "wb") as out:
        subprocess.run([str(BIN / "tarnix-replay"), "SCRIPT"], cwd=folder, stdout=out, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return time.perf_counter() - wall, cpu


def whole(folder: Path, cycles: int) -> tuple[float, float]:
    def go():
        with tarnix.Run(folder) as run:
            run.run(cycles)
    return timed(go)


def one_by_one(folder: Path, cycles: int) -> tuple[float, float]:
    def go():
        with tarnix.Run(folder) as run:
            step = run.cycle
            for _ in range(cycles):
                step()
    return timed(go)


def main() -> None:
    cycles = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    ways = {"tarnix-replay": replay, "run.run(n)": whole, "run.cycle() x n": one_by_one}
    best: dict[str, tuple[float, float]] = {}
    with tempfile.TemporaryDirectory() as scratch:
        for i in range(repeats):
            for name, way in ways.items():
                folder = compiled_demo(Path(scratch) / f"{i}-{len(best)}-{name[:5]}")
                wall, cpu = way(folder, cycles)
                old = best.get(name, (float("inf"), float("inf")))
                best[name] = (min(old[0], wall), min(old[1], cpu))
                shutil.rmtree(folder)
    base_wall, base_cpu = best["tarnix-replay"]
    print(f"{cycles} cycles of the demo, best of {repeats} (load {os.getloadavg()[0]:.1f})")
    print(f"{'way':18} {'wall s':>8} {'cpu s':>8} {'wall x':>7} {'cpu x':>7}")
    for name, (wall, cpu) in best.items():
        print(f"{name:18} {wall:8.3f} {cpu:8.3f} {wall / base_wall:7.3f} {cpu / base_cpu:7.3f}")


if __name__ == "__main__":
    main()
