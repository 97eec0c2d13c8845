#!/usr/bin/python3
"""A long run's memory: the demo run for CYCLES cycles (default ten million) with its console
text as a tail (console=False) and then written whole to a file, each in a child interpreter
that says at ten points how much memory it holds: resident, and in in-memory files. What
tests/python/test_memory.py checks over fewer cycles, at the issue's full length.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/long_run_memory.py [CYCLES]

The file is /dev/null, so that nothing is written to the disk. No trace.
"""

from __future__ import annotations

import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "python"))
from test_memory import CHILD  # noqa: E402  (the child the test runs)


def main() -> None:
    cycles = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
    with tempfile.TemporaryDirectory() as scratch:
        folder = Path(scratch) / "demo"
        shutil.copytree(ROOT / "examples" / "demo", folder)
        for program in ("fennick", "lorvex"):
            subprocess.run([str(ROOT / "build" / "bin" / program)], cwd=folder, check=True,
                           capture_output=True)
        for console in ("tail", "/dev/null"):
            wall = time.perf_counter()
            child = subprocess.run([sys.executable, "-c", CHILD, str(folder), console,
                                    str(cycles), "10"], capture_output=True, text=True, check=True)
            wall = time.perf_counter() - wall
            held = [int(line.split()[1]) for line in child.stdout.splitlines()]
            print(f"console {console}: {cycles} cycles in {wall:.1f} s; MB held at ten points: "
                  + " ".join(f"{m / 2**20:.1f}" for m in held))


if __name__ == "__main__":
    main()
