"""Runs driven from Python write what tarnix-replay writes, byte for byte: every golden run,
its SCRIPT's lines typed from Python at the same cycles."""

from __future__ import annotations

import shutil
from pathlib import Path

import pytest
import tarnix
from conftest import GOLDEN, OUTPUTS, compile_folder, drive, replay, script_for_python

RUNS = sorted(p.name for p in GOLDEN.iterdir() if (p / "expected").is_dir())


def test_every_golden_run_is_here():
    assert len(RUNS) == 21


@pytest.mark.parametrize("name", RUNS)
def test_python_run_matches_replay(name: str, tmp_path: Path):
    py_folder = compile_folder(GOLDEN / name, tmp_path / "python")
    replay_folder = tmp_path / "replay"
    shutil.copytree(py_folder, replay_folder)
    replayed = replay(replay_folder)

    start_line, lines = script_for_python(py_folder)
    run = tarnix.Run(py_folder, start_line=start_line)
    drive(run, lines)

    assert run.console_bytes == replayed.stdout
    assert run.end() == replayed.returncode
    for output in OUTPUTS:
        assert (py_folder / output).read_bytes() == (replay_folder / output).read_bytes(), output
    # And both are the golden run's own files.
    for output in OUTPUTS:
        assert (py_folder / output).read_bytes() == (GOLDEN / name / "expected" / output).read_bytes()
