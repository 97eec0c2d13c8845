"""A long run's memory does not grow with its length: a child interpreter runs the demo for
four million cycles, its console text kept as a tail or written whole to a file, and says
at ten points along the way how much memory it holds (resident, and in-memory files). Ten
million cycles took over a minute with the rest of the suite beside it on two cores;
bench/python/long_run_memory.py runs them."""

from __future__ import annotations

import subprocess
import sys

import pytest

CYCLES = 4_000_000
POINTS = 10
BOUND = 64 << 20

CHILD = r"""
import os, sys, tarnix

def memory():
    with open("/proc/self/status") as status:
        kb = next(int(l.split()[1]) for l in status if l.startswith("VmRSS:"))
    in_files = 0
    for fd in os.listdir("/proc/self/fd"):
        try:
            if os.readlink(f"/proc/self/fd/{fd}").startswith("/memfd:"):
                in_files += os.fstat(int(fd)).st_blocks * 512
        except OSError:
            pass  # the listing's own descriptor, closed by now
    return kb * 1024 + in_files

folder, console, cycles, points = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
run = tarnix.Run(folder, trace=False, console=False if console == "tail" else console)
for _ in range(points):
    run.run(cycles // points)
    print(run.cycle_count, memory(), flush=True)
run.end()
"""


# /dev/null stands for the file, so that the test writes nothing to the disk.
@pytest.mark.parametrize("console", ["tail", "/dev/null"])
def test_a_long_runs_memory_stays_bounded(demo, console):
    child = subprocess.run([sys.executable, "-c", CHILD, str(demo), console, str(CYCLES),
                            str(POINTS)], capture_output=True, text=True)
    assert child.returncode == 0, child.stderr
    points = [tuple(map(int, line.split())) for line in child.stdout.splitlines()]
    step = CYCLES // POINTS
    assert [cycle for cycle, _ in points] == [step * (i + 1) for i in range(POINTS)]
    held = [memory for _, memory in points]
    assert max(held) < BOUND, held
    assert held[-1] - held[0] < 1 << 20, held  # nothing grows with the cycles
