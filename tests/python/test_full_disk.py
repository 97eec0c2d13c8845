"""A disk that fills under a run driven from Python: the call that ends the run (leaving the
with block, end(), or the cycle that reads a typed $) raises OSError naming the file that
could not be written, once, and every other file is whole: what tarnix-replay writes on the
same full disk. A file standing for /dev/full is the full disk."""

from __future__ import annotations

import errno
import shutil
from pathlib import Path

import pytest
import tarnix
from conftest import OUTPUTS, replay

FULL = Path("/dev/full")
pytestmark = pytest.mark.skipif(not FULL.exists(), reason="no /dev/full here")

CYCLES = 3000  # TRACE.TXT fills its buffer many times over


@pytest.mark.parametrize("full", ["TRACE.TXT", "ENGOUT1.TXT", "CONSOLE.TXT"])
def test_leaving_the_block_names_the_file_and_the_others_are_whole(demo, tmp_path, full):
    replayed = tmp_path / "replay"
    shutil.copytree(demo, replayed)
    (replayed / "SCRIPT").write_text(f"0 \n100 rose\n{CYCLES + 1} $\n")
    if full != "CONSOLE.TXT":  # tarnix-replay's console text is its standard output
        (replayed / full).symlink_to(FULL)
    expected = replay(replayed)
    assert expected.returncode == (0 if full == "CONSOLE.TXT" else 1)

    (demo / full).symlink_to(FULL)
    with pytest.raises(OSError) as failed:
        with tarnix.Run(demo) as run:
            run.run(99)
            run.type("rose")
            run.run(CYCLES - 99)
    assert failed.value.errno == errno.ENOSPC
    assert failed.value.filename == str(demo / full)
    # The engine's own files by name, as its console names them; the console's, by path.
    shown = str(demo / full) if full == "CONSOLE.TXT" else full
    assert f"cannot write {shown} (No space left on device)" in str(failed.value)
    assert run.ended and run.end() == 1  # said once; the status stays
    for name in OUTPUTS:
        if name != full:
            assert (demo / name).read_bytes() == (replayed / name).read_bytes(), name
    if full != "CONSOLE.TXT":  # which names the file, as the program's does
        assert run.console_bytes == expected.stdout


ENDINGS = {
    "end()": lambda run: run.end(),
    "cycle()": lambda run: (run.type("$"), run.cycle()),
    "step()": lambda run: (run.type("$"), run.step()),
    "run()": lambda run: (run.type("$"), run.run(10)),
    "run_until()": lambda run: (run.type("$"), run.run_until(lambda r: False)),
}


@pytest.mark.parametrize("ending", ENDINGS)
def test_the_call_that_ends_the_run_raises(demo, ending):
    (demo / "TRACE.TXT").symlink_to(FULL)
    run = tarnix.Run(demo)
    run.run(CYCLES)
    with pytest.raises(OSError, match="cannot write TRACE.TXT \\(No space left on device\\)"):
        ENDINGS[ending](run)
    assert run.ended and run.end() == 1
