"""Drive the tarnix engine from Python, in-process.

A :class:`Run` starts up on a compiled engram folder (LRN.TXT, LOG.TXT, WORD.TXT, VIS.TXT,
VIS1.TXT, PARAM.TXT) exactly as ``tarnix`` does, then runs as the caller says: an idea, a
cycle, a number of cycles, or until a condition holds. Typed lines wait for the next key
test. The run writes its files (TRACE.TXT, the dumps, the console text in CONSOLE.TXT) in its
folder, byte for byte what ``tarnix-replay`` writes for the same lines at the same cycles;
:meth:`Run.console` says where the console text is. Ctrl-C stops a long call at the end of a
cycle, with the run still usable.

    >>> import tarnix
    >>> with tarnix.Run("build/demo") as run:
    ...     run.run(50)
    ...     run.type("sky")
    ...     run.run(100)
    ...     print(run.field[0])

Leaving the ``with`` block ends the run as a typed ``$`` does and writes the dumps; a file
that could not be written raises :class:`OSError` there.
"""

from __future__ import annotations

import json
import os
import shutil
import tempfile
import warnings
from collections import namedtuple
from typing import Any, Callable, Iterator

from ._core import NODE_COUNT as _NODE_COUNT
from ._core import Engine as _Engine
from ._core import StartError

__all__ = ["Run", "StartError", "Registers", "NodeRef", "Line", "Node", "ConsoleText",
           "CONSOLE_TAIL", "RECORD_COLUMNS"]

#: Bytes of console text a run made with ``console=False`` keeps: the last ones written.
CONSOLE_TAIL = 65536

#: The columns of :meth:`Run.records_frame`, whatever the run did: the keys of a cycle's line
#: in the record, in its order (the last five only in the cycles where something happened).
RECORD_COLUMNS = ("cycle", "ideas", "lineno", "learned_in_use", "pl", "fatigue", "stkpntr",
                  "psrc", "hold", "x", "y", "input", "learn", "forget", "print", "left_out")

NodeRef = namedtuple("NodeRef", "number name")
NodeRef.__doc__ = (
    "A node: its number and its name, as every tarnix tool names it: '(rose)' for a word, "
    "the engram's name, the built-in list's, 'l529' for learned node 529, or '' for none."
)

Line = namedtuple("Line", "index type source relation destination output")
Line.__doc__ = (
    "One link line of the line table: its index, its type digit, and its four nodes in "
    "words (each a name, or the number as text when the node has none)."
)

Node = namedtuple("Node", "number name fields lines_from lines_to")
Node.__doc__ = (
    "A node in words: number, name, its node-table fields (usecnt, lastuse, inuse, rcllev, "
    "sndmark, sum, sumw, cursum, total_atrs) and the lines from it and to it."
)

ConsoleText = namedtuple("ConsoleText", "path written tail")
ConsoleText.__doc__ = (
    "Where a run's console text is: path, the file holding all of it (None when the run "
    "keeps only its last CONSOLE_TAIL bytes); written, the bytes written so far; tail, the "
    "last of them (up to CONSOLE_TAIL bytes, as str)."
)

_IDEA, _CYCLE_END, _ENDED = 0, 1, 2


def _path(value: Any, argument: str) -> str:
    try:
        path = os.fsdecode(os.fspath(value))
    except TypeError:
        raise TypeError(f"{argument} must be a path (str or os.PathLike), "
                        f"not {type(value).__name__}") from None
    if not path:
        raise ValueError(f"{argument} must not be empty")
    return path


def _flag(value: Any, argument: str) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{argument} must be True or False, not {type(value).__name__}")
    return value


def _count(value: Any, argument: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{argument} must be an int, not {type(value).__name__}")
    if value < 0:
        raise ValueError(f"{argument} must be 0 or more, not {value}")
    return value


def _typed(value: Any, argument: str) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{argument} must be a str, not {type(value).__name__}")
    if "\n" in value or "\r" in value:
        raise ValueError(f"{argument} must be one line, without a line end")
    return value


# How the engine refuses a resumed run whose record file does not hold the saved run's record.
_RECORD_TOO_SHORT = "is missing or shorter than the saved run's record"


def _record_to_continue(state: str, refusal: str, temporary: bool) -> str:
    """The refusal of a resumed run without the record its state continues, with what to do."""
    advice = ("give record= that run's record file (or a copy of it) to continue it, "
              "or record=False to go on without one")
    if temporary:  # the refusal names a temporary file the caller never saw
        return (f"cannot resume from {state} with record=True: the saved run kept a record, "
                f"which a new temporary one cannot continue; {advice}")
    return f"{refusal}; {advice}"


def _word(ref: tuple[int, str]) -> str:
    return ref[1] or str(ref[0])


def _line(raw: tuple) -> Line:
    index, kind, src, rel, dst, out = raw
    return Line(index, kind, _word(src), _word(rel), _word(dst), _word(out))


class Registers:
    """Every register of the engine by name: ``run.registers["pl"]`` or ``run.registers.pl``.

    A live view: it reads the run as it stands. Iterating gives the names; ``meaning(name)``
    says what a register holds.
    """

    _names: dict[str, str] = dict(_Engine.register_names())

    def __init__(self, engine: _Engine) -> None:
        object.__setattr__(self, "_engine", engine)

    def __getitem__(self, name: str) -> int:
        if not isinstance(name, str):
            raise TypeError(f"register name must be a str, not {type(name).__name__}")
        value = self._engine.register(name)
        if value is None:
            raise KeyError(name)
        return value

    def __getattr__(self, name: str) -> int:
        if name.startswith("__"):
            raise AttributeError(name)
        try:
            return self[name]
        except KeyError:
            raise AttributeError(f"no register {name!r}") from None

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError("registers are read-only")

    def __contains__(self, name: object) -> bool:
        return name in self._names

    def __iter__(self) -> Iterator[str]:
        return iter(self._names)

    def __len__(self) -> int:
        return len(self._names)

    def __dir__(self) -> list[str]:
        return sorted(self._names)

    def keys(self) -> list[str]:
        return list(self._names)

    def items(self) -> list[tuple[str, int]]:
        return [(name, self[name]) for name in self._names]

    def as_dict(self) -> dict[str, int]:
        """Every register's value now, as a plain dict."""
        return dict(self.items())

    @classmethod
    def meaning(cls, name: str) -> str:
        """What register ``name`` holds, in words."""
        return cls._names[name]

    def __repr__(self) -> str:
        return f"<Registers cyccnt={self['cyccnt']} pl={self['pl']} hold={self['hold']}>"


class Run:
    """One run of the engine on a compiled engram folder.

    ``Run(folder)`` starts up there as ``tarnix`` does; the engine's refusals (a missing
    file, a refused engram) raise :class:`StartError` saying why (the file, its folder and
    the system's reason, or the console's words). The run reads and writes its files in
    ``folder`` (the process's current folder is not changed), so several runs in one
    process, on different folders, are independent.

    record: False, True (a temporary file, gone when the run is) or a path: the per-cycle
    record, read back with :meth:`records`.
    trace: False writes no TRACE.TXT.
    start_line: the line that answers the start prompt when PARAM.TXT's regression-run
    number is 0 (Enter by default).
    console: True writes the console text to CONSOLE.TXT in ``folder``, a path writes it
    there, and False keeps only its last :data:`CONSOLE_TAIL` bytes in memory.
    """

    _engine: Any = None
    _record_dir: str | None = None

    def __init__(self, folder: str | os.PathLike[str], *, record: bool | str | os.PathLike[str] = False,
                 trace: bool = True, start_line: str = "",
                 console: bool | str | os.PathLike[str] = True) -> None:
        self._start(folder=_path(folder, "folder"), record=record, trace=trace,
                    start_line=_typed(start_line, "start_line"), resume="", new_trace=False,
                    console=console)

    @classmethod
    def resume(cls, state_file: str | os.PathLike[str], *, folder: str | os.PathLike[str] | None = None,
               record: bool | str | os.PathLike[str] = False, trace: bool = True,
               new_trace: bool = False, console: bool | str | os.PathLike[str] = True) -> "Run":
        """Continues the run saved in ``state_file`` (by :meth:`save`, ``--checkpoint`` or the
        debugger's ``save``). A damaged or foreign state, or a TRACE.TXT of another run,
        raises :class:`StartError`.

        folder: where the run goes on (by default the state file's folder).
        record: False, True (a new temporary file) or a path, as for ``Run``. A state saved
        from a run that kept a record continues that record: give its path (the file, or a
        copy, at least as long as when the state was saved; it is cut there and continued),
        or False to go on without one. True then raises :class:`StartError` saying so, as does
        a path to a shorter file. A state saved without a record starts a new one.
        trace: False writes no TRACE.TXT.
        new_trace: True starts a new TRACE.TXT holding the continuation only; by default
        TRACE.TXT in ``folder`` is cut to the saved length and continued.
        console: as for ``Run``; the console text starts anew from the saved cycle, as
        ``tarnix-replay --resume`` prints it.
        """
        state = _path(state_file, "state_file")
        where = _path(folder, "folder") if folder is not None else (os.path.dirname(state) or ".")
        run = cls.__new__(cls)
        run._start(folder=where, record=record, trace=trace, start_line="", resume=state,
                   new_trace=_flag(new_trace, "new_trace"), console=console)
        return run

    def _start(self, *, folder: str, record: Any, trace: Any, start_line: str, resume: str,
               new_trace: bool, console: Any) -> None:
        trace = _flag(trace, "trace")
        if console is True:
            console_path = os.path.join(folder, "CONSOLE.TXT")
        elif console is False:
            console_path = ""
        else:
            console_path = _path(console, "console")
        if not os.path.isdir(folder):
            raise StartError(f"no folder {folder}")
        if record is True:
            self._record_dir = tempfile.mkdtemp(prefix="tarnix-record-")
            record_path = os.path.join(self._record_dir, "record.jsonl")
        elif record is False:
            record_path = ""
        else:
            record_path = _path(record, "record")
        self.folder = folder
        self.record_path = record_path or None
        self._console_path = console_path or None
        try:
            self._engine = _Engine(folder, record_path, trace, start_line, resume, new_trace,
                                   console_path, CONSOLE_TAIL)
        except StartError as e:
            self._drop_record_dir()
            if resume and _RECORD_TOO_SHORT in str(e):
                raise StartError(_record_to_continue(resume, str(e), record is True)) from None
            raise
        except BaseException:
            self._drop_record_dir()
            raise
        self.registers = Registers(self._engine)
        # run.cycle() in a loop is the hot path: the instance's own attribute is the compiled
        # method bound to this run, a Python call less than the method of the class below,
        # which documents it.
        self.cycle = self._cycle = self._engine.cycle_function()
        # A run that starts without one of its input files (LOG.TXT: no names) says so here,
        # where its caller can see it: the library itself prints nothing.
        for message in self._engine.messages():
            warnings.warn(message, RuntimeWarning, stacklevel=3)

    def _drop_record_dir(self) -> None:
        if self._record_dir is not None:
            shutil.rmtree(self._record_dir, ignore_errors=True)
            self._record_dir = None

    def __del__(self) -> None:
        self._drop_record_dir()

    # ---- Driving the run -------------------------------------------------------------

    def type(self, text: str) -> None:
        """Queues a typed line for the next key test (one line per key test, in order)."""
        self._engine.type(_typed(text, "text"))

    def step(self) -> NodeRef | None:
        """Runs one idea (the top of a new cycle first): the idea that ran, or None when the
        call ended a cycle instead (its list was done) or the run ended at a ``$``."""
        stop, idea = self._engine.step()
        return self._ref(idea) if stop == _IDEA else None

    def cycle(self) -> bool:
        """Runs to the end of the cycle under way (or of the next one). False when the run
        ended instead, at a typed ``$``: its dumps are then written."""
        return self._cycle()

    def run(self, cycles: int) -> int:
        """Runs ``cycles`` cycles (fewer when a typed ``$`` ends the run): how many ran.

        Ctrl-C (a signal whose handler raises) stops it at the end of a cycle within a few
        milliseconds and raises there; :attr:`cycle_count` says where, and the run goes on
        from there as if never stopped."""
        return self._engine.run(_count(cycles, "cycles"))

    def run_until(self, predicate: Callable[["Run"], Any], *, limit: int = 1_000_000) -> bool:
        """Runs cycle after cycle until ``predicate(run)``, asked after each one, is true:
        True then; False when ``limit`` cycles ran first or the run ended. An exception in
        the predicate, or Ctrl-C, ends this call (the run stays at the end of that cycle)."""
        if not callable(predicate):
            raise TypeError(f"predicate must be callable, not {type(predicate).__name__}")
        for _ in range(_count(limit, "limit")):
            if not self._cycle():
                return False
            if predicate(self):
                return True
        return False

    def end(self) -> int:
        """Ends the run as a typed ``$`` does, after the lines still waiting, writes the
        dumps and returns 0. A file of the run that could not be written (a full disk)
        raises :class:`OSError` naming it, from the call that ended the run: this one, or
        the cycle that read a typed ``$``. Ending an ended run does nothing but return the
        status the programs would exit with (1 after such a failure)."""
        return self._engine.end()

    def __enter__(self) -> "Run":
        return self

    def __exit__(self, *exc: object) -> None:
        self.end()

    @property
    def ended(self) -> bool:
        """True once the run has ended and written its dumps."""
        return self._engine.ended

    @property
    def in_cycle(self) -> bool:
        """True between two ideas of a cycle (after :meth:`step`)."""
        return self._engine.in_cycle

    @property
    def waiting(self) -> int:
        """How many typed lines wait for a key test."""
        return self._engine.waiting

    # ---- Saving ----------------------------------------------------------------------

    def save(self, path: str | os.PathLike[str]) -> None:
        """Saves the run's whole state to ``path`` in the ``--checkpoint`` format, between
        cycles: ``Run.resume(path)`` or ``tarnix-replay --resume`` continue it."""
        target = _path(path, "path")
        if self._engine.in_cycle:
            raise RuntimeError("save: the run is inside a cycle; run.cycle() ends it first")
        self._engine.save(target)

    # ---- Looking at the run ------------------------------------------------------------

    def console(self) -> ConsoleText:
        """Where the console text is: the file that holds all of it (None when the run keeps
        only its tail), how many bytes were written, and the last of them as text (bytes
        that are not UTF-8 show as U+FFFD)."""
        tail = self._engine.console_last(CONSOLE_TAIL).decode("utf-8", errors="replace")
        return ConsoleText(self._console_path, self._engine.console_written, tail)

    @property
    def console_bytes(self) -> bytes:
        """The console text so far, byte for byte: all of it, read back from its file, or
        the tail a run made with ``console=False`` keeps."""
        return self._engine.console_text()

    @property
    def cycle_count(self) -> int:
        """The cycle counter (cyccnt)."""
        return self._engine.cycle_count

    @property
    def end_cycle(self) -> int | None:
        """The cycle at whose key test the run ended, the cycle that read its ``$`` (None
        while the run goes on): the record's totals, ``tarnix-test`` and a sweep's database
        give the same ``end_cycle``. The record's last cycle is the one before it."""
        return self._engine.cycle_count if self._engine.ended else None

    @property
    def ideas(self) -> list[NodeRef]:
        """The current idea list, in order."""
        return [NodeRef(*i) for i in self._engine.ideas()]

    @property
    def stack(self) -> list[NodeRef]:
        """The program stack, bottom first."""
        return [NodeRef(*i) for i in self._engine.stack()]

    @property
    def field(self) -> list[str]:
        """The visual field: 20 rows of 40 characters."""
        return [row.decode("latin-1") for row in self._engine.field()]

    @property
    def page(self) -> list[str]:
        """The reading page: 20 rows of 40 characters."""
        return [row.decode("latin-1") for row in self._engine.page()]

    def node(self, node: int | str) -> Node:
        """The node given by number or name (513, "main", "datfind", "(rose)", a learned node's
        "l529", or a bare word "sky" when no node is called so): its name, its node-table
        fields and the lines from and to it, in words. A number outside the node table raises
        IndexError; a name no node has raises ValueError with the nearest one when one is
        close (``no node named "skyy": did you mean "sky"?``)."""
        if isinstance(node, bool) or not isinstance(node, (int, str)):
            raise TypeError(f"node must be an int or a str, not {type(node).__name__}")
        number = node if isinstance(node, int) else self._engine.find(node)
        if not 0 <= number < _NODE_COUNT:
            raise IndexError(f"node {number} is outside the node table, 0 to {_NODE_COUNT - 1}")
        ref, fields, lines_from, lines_to = self._engine.node(number)
        return Node(ref[0], ref[1], fields, [_line(l) for l in lines_from],
                    [_line(l) for l in lines_to])

    def lines(self, learned: bool = False) -> list[Line]:
        """The line table in words; with ``learned``, only the lines with a learned node
        (memlrn up to nodelimit) at their source or destination."""
        return [_line(l) for l in self._engine.lines(_flag(learned, "learned"))]

    def _ref(self, number: int) -> NodeRef:
        return NodeRef(number, self._engine.name(number))

    # ---- The per-cycle record ----------------------------------------------------------

    def records(self) -> list[dict[str, Any]]:
        """The per-cycle record so far, one dict per cycle as the record's file holds it
        (nodes as numbers; ``input``, ``learn``, ``forget``, ``print`` and ``left_out`` only in
        the cycles where they happened; the run's totals, written when it ends, are left out).
        Needs ``record=`` when the run was made."""
        if self.record_path is None:
            raise RuntimeError("this run keeps no record: make it with record=True")
        self._engine.flush_record()
        with open(self.record_path, encoding="utf-8") as f:
            return [r for r in map(json.loads, filter(str.strip, f)) if "cycle" in r]

    def records_frame(self) -> Any:
        """The per-cycle record as a pandas DataFrame, one row per cycle, with the same
        columns whatever the run did (:data:`RECORD_COLUMNS`, the record's keys): nodes in
        names as every tool names them (``ideas`` and ``forget`` lists of names, ``learn`` a
        list of dicts whose ``src``, ``rel``, ``dst`` and ``out`` are names), an empty list, a
        None text or a 0 where nothing happened."""
        try:
            import pandas
        except ImportError as e:
            raise ImportError("records_frame() needs pandas (apt install python3-pandas); "
                              "records() gives the same as a list of dicts") from e
        names: dict[int, str] = {}

        def name(number: int) -> str:
            if number not in names:
                names[number] = _word((number, self._engine.name(number)))
            return names[number]

        rows = []
        for r in self.records():
            row = {key: r.get(key) for key in RECORD_COLUMNS}
            row["ideas"] = [name(n) for n in r["ideas"]]
            row["learn"] = [{**e, **{k: name(e[k]) for k in ("src", "rel", "dst", "out")}}
                            for e in r.get("learn", ())]
            row["forget"] = [name(n) for n in r.get("forget", ())]
            row["left_out"] = r.get("left_out", 0)
            rows.append(row)
        return pandas.DataFrame(rows, columns=list(RECORD_COLUMNS))

    def __repr__(self) -> str:
        if self._engine is None:
            return f"<tarnix.Run {getattr(self, 'folder', '?')!r} not started>"
        state = "ended" if self.ended else f"cycle {self.cycle_count}"
        return f"<tarnix.Run {self.folder!r} {state}>"
