"""The tarnix package as a user drives it: starting and refusing, stepping, looking, saving
and resuming (with tarnix-replay both ways), the record, several runs in one process."""

from __future__ import annotations

import ast
import inspect
import json
import os
import shutil
import signal
import sys
import threading
import zlib
from pathlib import Path

import pytest
import tarnix
from conftest import DEMO, INPUTS, OUTPUTS, compile_folder, drive, read_script, replay, GOLDEN

README = Path(__file__).resolve().parents[2] / "README.md"


def outputs(folder: Path) -> dict[str, bytes]:
    return {name: (folder / name).read_bytes() for name in OUTPUTS}


# ---- Starting, and the engine's refusals ---------------------------------------------------

# A folder whose engram was compiled names what is missing; one that was not, or only in part,
# also names the compiled files it lacks and the commands that make them, or asks whether it is
# an engram folder at all when it has no ENGRAM.TXT to compile.
@pytest.mark.parametrize("remove, hint", [
    ("VIS.TXT", ""),
    ("LRN.TXT", "(LRN.TXT is missing): tarnix-run {0} compiles and runs it, "
                "fennick {0} && lorvex {0} only compile it"),
    ("WORD.TXT", "(WORD.TXT is missing): tarnix-run {0} compiles and runs it, "
                 "fennick {0} && lorvex {0} only compile it"),
    ("LRN.TXT WORD.TXT LOG.TXT", "(WORD.TXT, LRN.TXT and LOG.TXT are missing): tarnix-run {0} "
                                 "compiles and runs it, fennick {0} && lorvex {0} only "
                                 "compile it"),
    ("LRN.TXT ENGRAM.TXT", "(LRN.TXT is missing) and has no ENGRAM.TXT to compile: is it an "
                           "engram folder?"),
])
def test_a_missing_file_is_a_start_error_naming_it_and_nothing_is_printed(demo, remove, hint,
                                                                         capfd):
    for name in remove.split():
        (demo / name).unlink()
    with pytest.raises(tarnix.StartError) as refused:
        tarnix.Run(demo)
    expected = f"cannot open {remove.split()[0]} in {demo}/: No such file or directory"
    if hint:
        expected += f"; {demo}/ is not compiled " + hint.format(demo)
    assert str(refused.value) == expected
    assert capfd.readouterr() == ("", "")


def test_a_run_without_its_names_starts_and_warns_without_printing(demo, capfd):
    (demo / "LOG.TXT").unlink()
    with pytest.warns(RuntimeWarning, match=f"cannot open LOG.TXT in {demo}/"):
        run = tarnix.Run(demo)
    assert run.run(5) == 5
    assert capfd.readouterr() == ("", "")


def test_a_missing_folder_is_a_start_error(tmp_path):
    with pytest.raises(tarnix.StartError, match="no folder"):
        tarnix.Run(tmp_path / "nowhere")


def test_a_refused_engram_is_a_start_error(demo):
    (demo / "LRN.TXT").write_text("1 2 x\n")
    with pytest.raises(tarnix.StartError, match="not five node numbers"):
        tarnix.Run(demo)


@pytest.mark.parametrize("content, message", [
    (b"", "cannot resume from"),
    (b"\x89TARNIX\nthis is no state at all, only words", "cannot resume from"),
])
def test_a_damaged_state_is_a_start_error(demo, content, message):
    (demo / "bad.state").write_bytes(content)
    with pytest.raises(tarnix.StartError, match=message):
        tarnix.Run.resume(demo / "bad.state")


# ---- Bad arguments name the argument -------------------------------------------------------

@pytest.mark.parametrize("call, error, name", [
    (lambda run: run.run(-1), ValueError, "cycles"),
    (lambda run: run.run("5"), TypeError, "cycles"),
    (lambda run: run.run(True), TypeError, "cycles"),
    (lambda run: run.type("sky\nsnow"), ValueError, "text"),
    (lambda run: run.type(5), TypeError, "text"),
    (lambda run: run.node(1.5), TypeError, "node"),
    (lambda run: run.node(-1), IndexError, "node -1 is outside the node table, 0 to 27999"),
    (lambda run: run.node(28000), IndexError, "0 to 27999"),
    (lambda run: run.node(10**9), IndexError, "0 to 27999"),
    (lambda run: run.node("no such node"), ValueError, "no such node"),
    (lambda run: run.lines(learned=1), TypeError, "learned"),
    (lambda run: run.run_until(5), TypeError, "predicate"),
    (lambda run: run.run_until(lambda r: True, limit=-2), ValueError, "limit"),
    (lambda run: run.save(""), ValueError, "path"),
    (lambda run: run.registers["nosuch"], KeyError, "nosuch"),
    (lambda run: run.registers.nosuch, AttributeError, "nosuch"),
])
def test_bad_arguments_raise_naming_the_argument(demo, call, error, name):
    run = tarnix.Run(demo)
    with pytest.raises(error, match=name):
        call(run)


# A name no node has is answered with the nearest one by the tools' rule, words included.
@pytest.mark.parametrize("name, message", [
    ("skyy", 'no node named "skyy": did you mean "sky"?'),
    ("Sky", 'no node named "Sky": did you mean "sky"?'),
    ("datfnd", 'no node named "datfnd": did you mean "datfind"?'),
    ("zzzzzz", 'no node named "zzzzzz"'),
    ("(skyy)", "no word (skyy) in WORD.TXT: did you mean (sky)?"),
    ("l27000", "no learned node l27000: the learned nodes are 513 to 19490"),
])
def test_a_node_name_no_node_has_says_the_nearest(demo, name, message):
    run = tarnix.Run(demo)
    with pytest.raises(ValueError) as refused:
        run.node(name)
    assert str(refused.value) == message


@pytest.mark.parametrize("kwargs, error, name", [
    ({"folder": 12}, TypeError, "folder"),
    ({"folder": "x", "trace": "yes"}, TypeError, "trace"),
    ({"folder": "x", "start_line": "a\nb"}, ValueError, "start_line"),
    ({"folder": "x", "console": 5}, TypeError, "console"),
])
def test_bad_start_arguments_raise_naming_the_argument(kwargs, error, name):
    folder = kwargs.pop("folder")
    with pytest.raises(error, match=name):
        tarnix.Run(folder, **kwargs)


# ---- Stepping ------------------------------------------------------------------------------

def test_steps_cycles_and_runs_move_the_counter_as_they_say(demo):
    run = tarnix.Run(demo)
    assert run.cycle_count == 0
    assert run.step() is None and run.cycle_count == 1  # cycle 1 has no ideas yet
    idea = run.step()
    assert isinstance(idea, tarnix.NodeRef) and run.cycle_count == 2 and run.in_cycle
    assert idea == run.ideas[0]
    while run.step() is not None:
        pass
    assert run.cycle_count == 2 and not run.in_cycle
    run.step()
    assert run.cycle() and run.cycle_count == 3  # the rest of cycle 3
    assert run.run(40) == 40 and run.cycle_count == 43
    assert run.registers["cyccnt"] == run.registers.cyccnt == 43


def test_a_run_taken_idea_by_idea_writes_what_replay_writes(golden_one, tmp_path):
    """The stepper is the engine's own loop: stepping it changes nothing."""
    replayed = tmp_path / "replay"
    shutil.copytree(golden_one, replayed)
    expected = replay(replayed)
    run = tarnix.Run(golden_one)
    for cycle, text in read_script(golden_one / "SCRIPT"):
        while run.cycle_count < cycle - 1 or run.in_cycle:
            if run.step() is None and run.ended:
                break
        if run.ended:
            break
        run.type(text)
    run.end()
    assert run.console_bytes == expected.stdout
    assert outputs(golden_one) == outputs(replayed)


def test_run_until_stops_when_the_predicate_holds_or_at_the_limit(demo):
    run = tarnix.Run(demo)
    assert run.run_until(lambda r: r.cycle_count == 37)
    assert run.cycle_count == 37
    assert not run.run_until(lambda r: False, limit=5)
    assert run.cycle_count == 42


def test_an_exception_in_the_predicate_ends_the_call_not_the_run(demo):
    run = tarnix.Run(demo)
    with pytest.raises(ZeroDivisionError):
        run.run_until(lambda r: 1 / 0)
    assert run.cycle_count == 1
    assert run.run(3) == 3 and run.cycle_count == 4


def test_a_typed_dollar_ends_the_run_and_writes_the_dumps(demo):
    run = tarnix.Run(demo)
    run.type("$")
    assert not run.cycle()
    assert run.ended and run.cycle_count == 1
    assert (demo / "ENGOUT1.TXT").stat().st_size > 0
    for call in (lambda: run.run(10), run.cycle, run.step, lambda: run.type("sky"),
                 lambda: run.save(demo / "late.state")):
        with pytest.raises(RuntimeError, match="ended"):
            call()
    assert run.end() == 0  # ending an ended run does nothing


def test_leaving_with_ends_the_run_as_dollar_and_writes_the_dumps(demo, tmp_path):
    with tarnix.Run(demo) as run:
        run.run(30)
    assert run.ended and run.cycle_count == 31  # the '$' is read at cycle 31's key test
    replayed = tmp_path / "replay"
    shutil.copytree(demo, replayed)
    # Cycle 31's key test reads '$' in both (the demo asks for Enter before the first cycle).
    (replayed / "SCRIPT").write_text("0 \n31 $\n")
    expected = replay(replayed)
    assert run.console_bytes == expected.stdout
    assert outputs(demo) == outputs(replayed)


# ---- Looking -------------------------------------------------------------------------------

def test_the_run_in_words(demo):
    run = tarnix.Run(demo)
    run.type("sky")
    run.run(200)
    assert len(run.field) == 20 and all(len(row) == 40 for row in run.field)
    assert len(run.page) == 20 and all(len(row) == 40 for row in run.page)
    main = run.node("main")
    assert main.number == 401 and main.name == "main"
    assert run.node(401) == main
    assert run.node(0).number == 0 and run.node(27999).number == 27999  # the table's ends
    assert main.lines_from and all(line.source == "main" for line in main.lines_from)
    assert set(main.fields) >= {"usecnt", "lastuse", "rcllev"}
    word = run.node("(sky)")
    assert word.name == "(sky)" and run.node("sky") == word
    assert any(line.relation == "color" and line.destination == "(blue)" for line in word.lines_from)
    every = run.lines()
    learned = run.lines(learned=True)
    assert learned and set(learned) < set(every)
    assert all(isinstance(line, tarnix.Line) for line in learned)
    # A learned node is "l" and its own number, as every tool names it, and is found so.
    first = learned[0].source
    assert first == "l513" and run.node(first).number == 513 and run.node(513).name == first
    assert all(line.source.startswith("l") or line.destination.startswith("l") for line in learned)
    assert all(isinstance(idea, tarnix.NodeRef) for idea in run.ideas)
    assert isinstance(run.stack, list)
    registers = run.registers
    assert "pl" in registers and len(registers) > 100
    assert registers.as_dict()["cyccnt"] == 200


def test_the_module_installs_no_signal_handler(demo):
    before = signal.getsignal(signal.SIGINT)
    tarnix.Run(demo).run(5)
    assert signal.getsignal(signal.SIGINT) is before


# ---- Several runs in one process --------------------------------------------------------------

def test_two_runs_taken_in_turns_are_independent(tmp_path):
    folders = [compile_folder(GOLDEN / name, tmp_path / name) for name in ("r9001", "r9012")]
    copies = []
    for folder in folders:
        copy = tmp_path / (folder.name + "-replay")
        shutil.copytree(folder, copy)
        copies.append((copy, replay(copy)))
    runs = [tarnix.Run(f) for f in folders]
    scripts = [read_script(f / "SCRIPT") for f in folders]
    for cycle in range(1, 600):
        for run, script in zip(runs, scripts):
            if run.ended:
                continue
            for at, text in script:
                if at == cycle:
                    run.type(text)
            run.cycle()
    for run, (copy, expected), folder in zip(runs, copies, folders):
        run.end()
        assert run.console_bytes == expected.stdout
        assert outputs(folder) == outputs(copy)


def test_cycles_run_without_the_interpreter_lock(demo):
    run = tarnix.Run(demo, trace=False)
    worker = threading.Thread(target=run.run, args=(20000,))
    turns = 0
    worker.start()
    while worker.is_alive():
        turns += 1
        worker.join(0.001)
    assert run.cycle_count == 20000
    assert turns > 3


# ---- Saving and resuming, with tarnix-replay both ways ------------------------------------------

def test_a_state_saved_in_python_resumes_in_replay(golden_one):
    run = tarnix.Run(golden_one)
    lines = read_script(golden_one / "SCRIPT")
    drive_until = [l for l in lines if l[0] <= 150]
    for cycle, text in drive_until:
        run.run(cycle - 1 - run.cycle_count)
        run.type(text)
    run.run(150 - run.cycle_count)
    run.step()
    with pytest.raises(RuntimeError, match="inside a cycle"):
        run.save(golden_one / "mid.state")
    run.cycle()
    run.save(golden_one / "mid.state")
    drive(run, [l for l in lines if l[0] > 150])
    finished = outputs(golden_one)
    resumed = replay(golden_one, "SCRIPT", "--resume=mid.state")
    assert resumed.returncode == 0, resumed.stderr
    assert outputs(golden_one) == finished
    assert run.console_bytes.endswith(resumed.stdout) and resumed.stdout


def test_a_state_saved_by_replay_resumes_in_python(golden_one, tmp_path):
    full = tmp_path / "full"
    shutil.copytree(golden_one, full)
    expected = replay(full)
    lines = read_script(golden_one / "SCRIPT")
    (golden_one / "FIRST").write_text("".join(f"{c} {t}\n" for c, t in lines if c <= 150))
    saved = replay(golden_one, "FIRST", "--checkpoint=end.state")
    assert saved.returncode == 0, saved.stderr
    run = tarnix.Run.resume(golden_one / "end.state")
    drive(run, [l for l in lines if l[0] > 150])
    assert outputs(golden_one) == outputs(full)
    assert expected.stdout.endswith(run.console_bytes) and run.console_bytes


def test_trace_false_writes_no_trace_and_the_same_dumps(demo, tmp_path):
    other = tmp_path / "other"
    shutil.copytree(demo, other)
    with tarnix.Run(demo, trace=False) as run:
        run.run(50)
    with tarnix.Run(other) as run:
        run.run(50)
    assert not (demo / "TRACE.TXT").exists()
    for name in OUTPUTS[1:]:
        assert (demo / name).read_bytes() == (other / name).read_bytes()


# ---- The record --------------------------------------------------------------------------------

def test_records_as_dicts_and_as_a_frame(demo):
    run = tarnix.Run(demo, record=True)
    run.run(50)
    run.type("sky")
    run.run(50)
    records = run.records()
    assert [r["cycle"] for r in records] == list(range(1, 101))
    pandas = pytest.importorskip("pandas")
    frame = run.records_frame()
    assert isinstance(frame, pandas.DataFrame) and len(frame) == 100
    # The frame's columns are the record's keys, which a sweep's database names its own by.
    assert {"cycle", "ideas", "lineno", "learned_in_use", "input", "learn", "print"} <= set(frame)
    assert frame["input"].dropna().tolist() == ["sky"]
    assert "blue" in "".join(frame["print"].dropna())


def test_the_frame_has_the_same_columns_whatever_the_run_did_and_names_its_nodes(demo):
    pandas = pytest.importorskip("pandas")
    run = tarnix.Run(demo, record=True)
    frames = [run.records_frame()]      # no cycle yet
    run.run(2)
    frames.append(run.records_frame())  # nothing typed, learned or printed
    run.type("sky")
    run.run(100)
    frames.append(run.records_frame())  # typed, learned and printed
    assert [tuple(f.columns) for f in frames] == [tarnix.RECORD_COLUMNS] * 3
    assert [len(f) for f in frames] == [0, 2, 102]
    records = run.records()
    # Every key the record holds is a column, in the record's order.
    assert all(list(r) == [k for k in tarnix.RECORD_COLUMNS if k in r] for r in records)
    frame = frames[-1]
    quiet = frame.iloc[0]
    assert (quiet["learn"], quiet["forget"], quiet["left_out"]) == ([], [], 0)
    assert quiet["input"] is None and quiet["print"] is None
    # Nodes read as the run names them: learned lines as the line table shows them in words.
    name = lambda n: run.node(n).name or str(n)
    for row, record in zip(frame.itertuples(), records):
        assert row.ideas == [name(n) for n in record["ideas"]]
    table = {(l.index, l.source, l.relation, l.destination, l.output) for l in run.lines()}
    learned = [(e["line"], e["src"], e["rel"], e["dst"], e["out"])
               for entries in frame["learn"] for e in entries]
    assert learned and set(learned) <= table
    assert learned[0][1] == "l513"
    assert isinstance(frame, pandas.DataFrame)


# Wherever the run ends, end_cycle is the cycle that read its "$": the record's totals say the
# same, and its last cycle line is the one before.
@pytest.mark.parametrize("how, expected", [
    ("typed $", 31),               # read at the key test of the next cycle
    ("end() between cycles", 31),  # a $ typed for the next key test
    ("end() inside a cycle", 32),  # the cycle under way runs to its end first
    ("leaving the with block", 31),
])
def test_the_end_cycle_is_where_the_dollar_was_read(demo, how, expected):
    with tarnix.Run(demo, record=True) as run:
        run.run(30)
        assert run.end_cycle is None
        if how == "typed $":
            run.type("$")
            assert run.run(100) == 0 and run.ended
        elif how == "end() between cycles":
            run.end()
        elif how == "end() inside a cycle":
            run.step()
            assert run.in_cycle and run.cycle_count == 31
            run.end()
    assert run.end_cycle == expected == run.cycle_count
    totals = json.loads(Path(run.record_path).read_text().splitlines()[-1])["totals"]
    assert totals["end_cycle"] == expected
    assert run.records()[-1]["cycle"] == expected - 1


def dumps_as_written(folder: Path) -> dict:
    return {name: {"bytes": len(data), "crc32": zlib.crc32(data)}
            for name in ("ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT", "REGRESSION.TXT")
            for data in [(folder / name).read_bytes()]}


def test_the_totals_name_the_dumps_as_written_also_when_resumed(demo):
    # The tools check a record against the dumps beside it by these.
    record = demo / "run.jsonl"
    with tarnix.Run(demo, record=record) as run:
        run.type("sky")
        run.run(30)
        run.save(demo / "st")
        run.run(20)
    totals = json.loads(record.read_text().splitlines()[-1])["totals"]
    assert totals["dumps"] == dumps_as_written(demo)
    with tarnix.Run.resume(demo / "st", record=record) as resumed:
        resumed.run(5)
    totals = json.loads(record.read_text().splitlines()[-1])["totals"]
    assert totals["cycles"] == 35
    assert totals["dumps"] == dumps_as_written(demo)


# A saved run that kept a record goes on only with that record (or none): what to give is said.
@pytest.mark.parametrize("record, refusal", [
    (True, "with record=True: the saved run kept a record, which a new temporary one cannot "
           "continue"),
    ("empty.jsonl", "empty.jsonl is missing or shorter than the saved run's record"),
    ("none.jsonl", "none.jsonl is missing or shorter than the saved run's record"),
])
def test_resuming_without_the_saved_record_says_what_to_give(demo, record, refusal):
    with tarnix.Run(demo, record=True) as run:
        run.run(20)
        run.save(demo / "st")
    (demo / "empty.jsonl").write_text("")
    with pytest.raises(tarnix.StartError) as refused:
        tarnix.Run.resume(demo / "st", record=record if record is True else demo / record)
    message = str(refused.value)
    assert message.startswith(f"cannot resume from {demo / 'st'}")
    assert refusal in message
    assert message.endswith("; give record= that run's record file (or a copy of it) to "
                            "continue it, or record=False to go on without one")


@pytest.mark.parametrize("saved_with, resumed_with, first_cycle", [
    (True, False, None),  # the saved run's record is left behind
    (True, "copy", 1),    # continued: its cycles before the save, then the resumed ones
    (False, True, 21),    # a new record of the resumed cycles
])
def test_a_resumed_run_keeps_the_record_it_is_given(demo, saved_with, resumed_with,
                                                    first_cycle):
    with tarnix.Run(demo, record=saved_with) as run:
        run.run(20)
        run.save(demo / "st")
        if saved_with:
            run._engine.flush_record()
            shutil.copy(run.record_path, demo / "copy.jsonl")
    record = demo / "copy.jsonl" if resumed_with == "copy" else resumed_with
    resumed = tarnix.Run.resume(demo / "st", record=record)
    resumed.run(5)
    if first_cycle is None:
        assert resumed.record_path is None
    else:
        cycles = [r["cycle"] for r in resumed.records()]
        assert cycles == list(range(first_cycle, 26))


def test_records_need_a_record_and_the_frame_needs_pandas(demo, monkeypatch):
    run = tarnix.Run(demo)
    with pytest.raises(RuntimeError, match="record=True"):
        run.records()
    recorded = tarnix.Run(demo, record=demo / "run.jsonl")
    recorded.run(2)
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="needs pandas"):
        recorded.records_frame()


# ---- What the README and the docstrings promise ------------------------------------------------

def signature_text(name: str, function) -> str:
    """A signature as the README writes it: `tarnix.Run.resume(state_file, *, folder=None)`."""
    parts = []
    for p in inspect.signature(function).parameters.values():
        if p.kind is p.KEYWORD_ONLY and "*" not in parts:
            parts.append("*")
        default = json.dumps(p.default) if isinstance(p.default, str) else p.default
        parts.append(p.name if p.default is p.empty else f"{p.name}={default}")
    return f"{name}({', '.join(parts)})"


def stub_arguments(method: str) -> list[str]:
    stub = ast.parse((Path(tarnix.__file__).parent / "__init__.pyi").read_text())
    run = next(c for c in stub.body if isinstance(c, ast.ClassDef) and c.name == "Run")
    f = next(f for f in run.body if isinstance(f, ast.FunctionDef) and f.name == method)
    return [a.arg for a in f.args.args[1:] + f.args.kwonlyargs]


@pytest.mark.parametrize("name, function, doc, method", [
    ("tarnix.Run", tarnix.Run, tarnix.Run.__doc__, "__init__"),
    ("tarnix.Run.resume", tarnix.Run.resume, tarnix.Run.resume.__doc__, "resume"),
])
def test_the_readme_the_docstring_and_the_stub_give_every_argument(name, function, doc, method):
    readme = " ".join(README.read_text(encoding="utf-8").split())
    assert signature_text(name, function) in readme
    parameters = list(inspect.signature(function).parameters)
    for keyword in parameters[1:]:
        assert f"\n{keyword}:" in inspect.cleandoc(doc), keyword
    assert stub_arguments(method) == parameters


def test_the_readme_example_runs_on_the_compiled_demo_and_prints_a_screenful(tmp_path, capsys,
                                                                             monkeypatch):
    text = README.read_text(encoding="utf-8")
    section = text[text.index("### Driving a run from Python"):]
    example = section[section.index("```python\n") + 10:]
    example = example[:example.index("```")]
    compile_folder(DEMO, tmp_path / "build" / "demo")
    monkeypatch.chdir(tmp_path)
    exec(compile(example, "README.md", "exec"), {})
    printed = capsys.readouterr().out.splitlines()
    assert len(printed) <= 30
    assert printed[-2].startswith(" cyccnt is:")
