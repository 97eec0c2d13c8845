"""Where a run's console text goes: to CONSOLE.TXT in its folder (by default), to a file
named, or nowhere but the last CONSOLE_TAIL bytes kept in memory. Each way it is, or ends
with, what tarnix-replay prints for the same lines at the same cycles."""

from __future__ import annotations

import shutil

import pytest
import tarnix
from conftest import replay


@pytest.mark.parametrize("cycles", [30, 2000])  # 2000 cycles say six times the tail
@pytest.mark.parametrize("where", ["folder", "named", "tail"])
def test_the_console_text_is_replays_wherever_it_goes(demo, tmp_path, where, cycles):
    replayed = tmp_path / "replay"
    shutil.copytree(demo, replayed)
    (replayed / "SCRIPT").write_text(f"0 \n10 sky\n{cycles + 1} $\n")
    expected = replay(replayed).stdout
    named = tmp_path / "console.out"
    console = {"folder": True, "named": named, "tail": False}[where]

    with tarnix.Run(demo, console=console) as run:
        run.run(9)
        run.type("sky")
        run.run(cycles - 9)
        so_far = run.console()
        kept = run.console_bytes
        # Mid-run: the text written so far, or its tail.
        assert expected[:so_far.written].endswith(kept)
        assert len(kept) == (so_far.written if where != "tail"
                             else min(so_far.written, tarnix.CONSOLE_TAIL))

    info = run.console()
    tail = expected[-tarnix.CONSOLE_TAIL:]
    assert info.written == len(expected)
    assert info.tail == tail.decode("utf-8", "replace")
    if where == "tail":
        assert info.path is None and run.console_bytes == tail
        assert not (demo / "CONSOLE.TXT").exists()
    else:
        path = demo / "CONSOLE.TXT" if where == "folder" else named
        assert info.path == str(path)
        assert path.read_bytes() == run.console_bytes == expected


def test_a_console_file_that_cannot_be_made_is_a_start_error(demo):
    with pytest.raises(tarnix.StartError,
                       match="cannot write .*/nowhere/CONSOLE.TXT: No such file or directory"):
        tarnix.Run(demo, console=demo / "nowhere" / "CONSOLE.TXT")


def test_a_resumed_run_says_its_text_from_the_saved_cycle_on(demo, tmp_path):
    with tarnix.Run(demo) as first:
        first.run(40)
        first.save(demo / "at40.state")
        first.run(20)
    whole = (demo / "CONSOLE.TXT").read_bytes()
    resumed = tarnix.Run.resume(demo / "at40.state", console=tmp_path / "again.out")
    resumed.run(20)
    resumed.end()
    again = resumed.console_bytes
    assert again and whole.endswith(again)
    assert resumed.console() == (str(tmp_path / "again.out"), len(again),
                                 again.decode("utf-8", "replace"))
