#!/usr/bin/python3
"""A run of the demo three ways, side by side: tarnix-replay, run.run(n) and run.cycle()
called n times in a loop; prints the times and the ratios to tarnix-replay.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/run_vs_replay.py [CYCLES] [REPEATS]

CYCLES defaults to 1,999,999, REPEATS to 3. Each way runs start-up, the cycles and the end
(its `$` at the next key test and the dumps) on its own compiled copy of examples/demo, with
its trace and its whole console text in a file (tarnix-replay's standard output, the Python
runs' CONSOLE.TXT); a fourth way keeps only the console's tail (console=False), which
saves the writes. The ways take turns within each repeat, so that they share the machine's
load; the best of REPEATS counts, in wall time and in CPU time (of the child for
tarnix-replay, of this process for the others). Goals: run.run at most 1.05x, run.cycle()
at most 1.15x. bench/python/check_bench.cc measures the signal check of run.run alone.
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
GOALS = {"run.run(n)": 1.05, "run.cycle() x n": 1.15}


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


def tail_only(folder: Path, cycles: int) -> tuple[float, float]:
    def go():
        with tarnix.Run(folder, console=False) as run:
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
    cycles = int(sys.argv[1]) if len(sys.argv) > 1 else 1_999_999
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    ways = {"tarnix-replay": replay, "run.run(n)": whole, "run.cycle() x n": one_by_one,
            "run.run(n), tail": tail_only}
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
    print(f"{'way':18} {'wall s':>8} {'cpu s':>8} {'wall x':>7} {'cpu x':>7} {'goal':>6}")
    for name, (wall, cpu) in best.items():
        goal = f"{GOALS[name]:6.2f}" if name in GOALS else ""
        print(f"{name:18} {wall:8.3f} {cpu:8.3f} {wall / base_wall:7.3f} {cpu / base_cpu:7.3f} "
              f"{goal}")


if __name__ == "__main__":
    main()
