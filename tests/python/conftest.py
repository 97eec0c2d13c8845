"""Fixtures of the Python package's tests: the built programs, compiled engram folders, and
scripted runs both ways (tarnix-replay, and the same lines typed from Python)."""

from __future__ import annotations

import os
import shutil
import subprocess
from pathlib import Path

import pytest

BIN = Path(os.environ.get("TARNIX_BIN_DIR", "build/bin")).resolve()
GOLDEN = Path(os.environ.get("TARNIX_GOLDEN_DIR", "tests/golden/runs")).resolve()
DEMO = Path(os.environ.get("TARNIX_DEMO_DIR", "examples/demo")).resolve()

INPUTS = ("ENGRAM.TXT", "ARY.TXT", "VIS.TXT", "VIS1.TXT", "PARAM.TXT", "SCRIPT")
OUTPUTS = ("TRACE.TXT", "ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT", "REGRESSION.TXT")


def compile_folder(source: Path, folder: Path) -> Path:
    """Copies the inputs of `source` into `folder` and compiles them with fennick and lorvex."""
    folder.mkdir(parents=True, exist_ok=True)
    for name in INPUTS:
        if (source / name).exists():
            shutil.copy(source / name, folder / name)
    for program in ("fennick", "lorvex"):
        subprocess.run([str(BIN / program)], cwd=folder, check=True, capture_output=True)
    return folder


def read_script(path: Path) -> list[tuple[int, str]]:
    """The scripted-run format: a cycle number, one blank, the typed text."""
    lines = []
    for raw in path.read_bytes().decode("utf-8").split("\n"):
        raw = raw.removesuffix("\r")
        if raw:
            number, _, text = raw.partition(" ")
            lines.append((int(number), text))
    return lines


def asks_for_enter(folder: Path) -> bool:
    """PARAM.TXT's regression-run number is 0: start-up reads a line before the first cycle."""
    numbers = [line.split()[0] for line in (folder / "PARAM.TXT").read_text().splitlines()
               if line.split()]
    return int(numbers[5]) == 0


def replay(folder: Path, script: str = "SCRIPT", *options: str) -> subprocess.CompletedProcess:
    return subprocess.run([str(BIN / "tarnix-replay"), script, *options], cwd=folder,
                          capture_output=True)


def drive(run, lines: list[tuple[int, str]]) -> None:
    """Types each line when the run stands at the end of the cycle before its own, as
    tarnix-replay offers a script line from its cycle on; then ends the run."""
    for cycle, text in lines:
        if run.ended:
            break
        # A run resumed at a key test stands inside its cycle: the first cycle() ends it
        # without moving the counter, so the loop.
        while run.cycle_count < cycle - 1 and not run.ended:
            run.run(cycle - 1 - run.cycle_count)
        if not run.ended:
            run.type(text)
    run.end()


def script_for_python(folder: Path) -> tuple[str, list[tuple[int, str]]]:
    """The start line and the typed lines of the folder's SCRIPT."""
    lines = read_script(folder / "SCRIPT")
    if asks_for_enter(folder) and lines:
        return lines[0][1], lines[1:]
    return "", lines


@pytest.fixture
def demo(tmp_path: Path) -> Path:
    """The demo engram, compiled, with an empty script."""
    folder = compile_folder(DEMO, tmp_path / "demo")
    (folder / "SCRIPT").write_text("")
    return folder


@pytest.fixture
def golden_one(tmp_path: Path) -> Path:
    """A compiled golden run folder (r9001: no start prompt, several typed lines)."""
    return compile_folder(GOLDEN / "r9001", tmp_path / "r9001")
