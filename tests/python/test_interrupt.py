"""Ctrl-C in a long call: a child interpreter in a long run.run (or run_until) gets SIGINT
once the run has started; KeyboardInterrupt comes at the end of a cycle, long before the
call's cycles are done, and the run goes on from there as if never stopped: its files and
console text are what tarnix-replay writes for the same lines at the same cycles."""

from __future__ import annotations

import os
import shutil
import signal
import subprocess
import sys

import pytest
from conftest import OUTPUTS, replay

# The child types "sky" for cycle 50, then starts the long call, saying "running" just before;
# the parent answers each "running" with one SIGINT. A SIGINT that lands before the call's
# cycles begin interrupts no cycle: the child says "running" again and the parent sends
# another. Then it runs 10 cycles more and ends the run.
CHILD = r"""
import sys, tarnix
folder, way = sys.argv[1], sys.argv[2]
LONG = 60_000_000
run = tarnix.Run(folder)
run.run(49)
run.type("sky")
call = {"run": lambda: run.run(LONG),
        "run_until": lambda: run.run_until(lambda r: False, limit=LONG)}[way]
while True:
    before = run.cycle_count
    try:
        print("running", flush=True)
        call()
        sys.exit("the call ran all its cycles")
    except KeyboardInterrupt:
        if run.cycle_count > before:
            break
stopped = run.cycle_count
assert stopped < before + LONG and not run.ended and not run.in_cycle, stopped
assert run.run(10) == 10 and run.cycle_count == stopped + 10
run.end()
print("stopped", stopped, flush=True)
"""


@pytest.mark.parametrize("way", ["run", "run_until"])
def test_ctrl_c_stops_a_long_call_at_a_cycle_end_and_the_run_goes_on(demo, tmp_path, way):
    replayed = tmp_path / "replay"
    shutil.copytree(demo, replayed)
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(demo), way],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    said = []
    for line in child.stdout:
        said.append(line.strip())
        if line == "running\n":
            os.kill(child.pid, signal.SIGINT)
    status = child.wait()
    assert status == 0, child.stderr.read()
    assert said[-1].startswith("stopped ") and set(said[:-1]) == {"running"}, said
    stopped = int(said[-1].split()[1])
    assert stopped >= 50  # "sky" was read

    # The '$' of end() is read at the key test of the cycle after the last one run.
    (replayed / "SCRIPT").write_text(f"0 \n50 sky\n{stopped + 11} $\n")
    expected = replay(replayed)
    assert expected.returncode == 0
    assert (demo / "CONSOLE.TXT").read_bytes() == expected.stdout
    for name in OUTPUTS:
        assert (demo / name).read_bytes() == (replayed / name).read_bytes(), name
