/*
 * Saves a run's whole state as one checksummed file of named records, and checks such a file
 * before any of it is used. save_state flushes every writer, then writes the state's fields and
 * the run records: trace length and CRC-32, the regression file's written bytes, console length,
 * script lines and checksum, and each SavedPart's record. It stores the wrapped payload through
 * write_file_atomically. Reading goes through read_whole and parse_file, then read_state_records
 * with false to check the fields and with true to load them. A resume runs every check (fields,
 * the trace on disk, each part, the script) before it loads anything, then reopens the trace and
 * run files and refills the regression file and the parts.
 */
#include "host/state_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/store/console.h"
#include "formats/atomic_file.h"
#include "formats/checksum.h"
#include "formats/text_file.h"
#include "host/run_files.h"
#include "host/script_lines.h"

namespace tarnix {

namespace {

// The records a saved run has beside the state's fields.
const char* const kRunRecords[] = {"trace.length", "trace.crc32", "console.length", "script.lines",
                                   "script.crc32"};

// errno is taken as read_file left it; a folder is reported as "is a folder" rather than the
// system's wording.
bool read_whole(const std::string& path, std::string& bytes, std::string& error) {
  std::optional<std::string> read = read_file(path);
  if (!read) {
    error = errno == EISDIR ? "is a folder" : std::strerror(errno);
    return false;
  }
  bytes = std::move(*read);
  return true;
}

// Checks the header and the payload's checksum, then indexes the records.
bool parse_file(const std::string& bytes, std::string& payload, Records& recs, std::string& error) {
  if (!unwrap_payload(bytes, payload, error) || !recs.parse(payload, error)) return false;
  for (const char* name : kRunRecords) {
    size_t len = 0;
    // Each run record must be exactly 8 bytes. "run.hand_set" is not required, because save_state
    // writes it only for a nonzero value, and "regression" may have any length, even zero.
    if (recs.find(name, len) == nullptr || len != 8) {
      return Records::damaged(std::string("record ") + name + " is missing", error);
    }
  }
  if (!recs.has("regression")) return Records::damaged("record regression is missing", error);
  return true;
}

// cyccnt and at_key_test come from `s`, so the fields must already be loaded into it.
SavedRun run_of(const Records& recs, const State& s) {
  SavedRun r;
  r.cyccnt = s.cyccnt;
  r.at_key_test = s.at_key_test != 0;
  r.trace_length = recs.u64("trace.length");
  r.trace_checksum = static_cast<uint32_t>(recs.u64("trace.crc32"));
  r.console_length = recs.u64("console.length");
  r.script_lines = recs.u64("script.lines");
  r.hand_set = static_cast<uint32_t>(recs.u64("run.hand_set"));
  return r;
}

// The first `length` bytes of the file at `path` (fewer when it is shorter).
std::string read_prefix(const std::string& path, uint64_t length) {
  // A file that cannot be opened gives "". A shorter file gives what it holds: a length of 100 on
  // a 60-byte file gives 60 bytes, through gcount.
  std::string out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  out.resize(static_cast<size_t>(length));
  in.read(&out[0], static_cast<std::streamsize>(length));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

// Does TRACE.TXT begin with the `length` bytes of checksum `crc`? Read in pieces: a long run's
// trace may be large.
bool check_trace(const std::string& path, uint64_t length, uint32_t crc, std::string& error) {
  // The trace may be longer than `length`; only its first `length` bytes are checksummed, in 1 MiB
  // pieces from a start value of 0. For example, 2.5 MiB is read as 1, 1 and 0.5 MiB.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "TRACE.TXT is missing";
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) < length) {
    error = "TRACE.TXT is shorter than the saved run's (" + std::to_string(st.st_size) + " of " +
            std::to_string(length) + " bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buf(1 << 20);
  uint32_t have = 0;
  uint64_t left = length;
  while (left > 0 && in) {
    const size_t take = left < buf.size() ? static_cast<size_t>(left) : buf.size();
    in.read(buf.data(), static_cast<std::streamsize>(take));
    const auto got = static_cast<size_t>(in.gcount());
    have = crc32_update(have, buf.data(), got);
    left -= got;
    // A short read ends the loop with `left` nonzero, which is then reported as another run's
    // trace.
    if (got < take) break;
  }
  if (left != 0 || have != crc) {
    error = "TRACE.TXT holds another run's trace";
    return false;
  }
  return true;
}

// The lines a scripted console has given: none for a keyboard's.
const ScriptLines* script_of(const Console* con) { return dynamic_cast<const ScriptLines*>(con); }
ScriptLines* script_of(Console* con) { return dynamic_cast<ScriptLines*>(con); }

}  // namespace

bool save_state(State& s, const std::string& path, std::string& error) {
  // Flushed first, so that written() counts match the files on disk. read_prefix below reads the
  // regression file from disk and would miss buffered bytes.
  s.trace.flush();
  s.regression.flush();
  if (s.console != nullptr) s.console->flush();
  for (SavedPart* part : s.saved_parts) part->flush();

  std::string payload;
  payload.reserve(3u << 20);
  RecordWriter enc{payload};
  write_state_records(s, enc);
  enc.u64("trace.length", s.trace.written());
  enc.u64("trace.crc32", s.trace.checksum_now());
  enc.record("regression", s.regression.path().empty()
                               ? std::string()
                               : read_prefix(s.regression.path(), s.regression.written()));
  const Console* con = s.console;
  const ScriptLines* script = script_of(con);
  // console_before, set by restore_state, carries the length written before this process's
  // console, so a chain of resumes keeps one running total.
  enc.u64("console.length", s.console_before + (con != nullptr ? con->written() : 0));
  enc.u64("script.lines", script != nullptr ? script->lines_given() : 0);
  enc.u64("script.crc32", script != nullptr ? script->lines_checksum() : 0);
  for (SavedPart* part : s.saved_parts) enc.record("part." + part->part_name(), part->save(s));
  // Only a run changed by hand has it: the engine's own runs save what they always saved.
  if (s.hand_set != 0) enc.u64("run.hand_set", s.hand_set);

  if (!write_file_atomically(path, wrap_payload(payload), error)) {
    // The message starts with "cannot save the state to ", the words write_failure in
    // host/spawn.cc looks for after a program's name.
    error = "cannot save the state to " + path + ": " + error;
    return false;
  }
  return true;
}

bool check_save_path(const std::string& path, std::string& error) {
  // The same wording as a failed save, so a path refused before the run reads like one refused at
  // the save.
  if (check_writable(path, WriteMode::kReplaced, error)) return true;
  error = "cannot save the state to " + path + ": " + error;
  return false;
}

bool check_state_bytes(const std::string& bytes, std::string& error) {
  std::string payload;
  Records recs;
  if (!parse_file(bytes, payload, recs, error)) return false;
  // Checked against a fresh heap State, so nothing reaches a caller's state.
  auto scratch = std::make_unique<State>();
  return read_state_records(recs, *scratch, false, error);
}

bool load_state(const std::string& path, State& s, SavedRun& run, std::string& error) {
  std::string bytes, payload;
  Records recs;
  if (!read_whole(path, bytes, error) || !parse_file(bytes, payload, recs, error) ||
      !read_state_records(recs, s, false, error) || !read_state_records(recs, s, true, error)) {
    error = path + ": " + error;
    return false;
  }
  run = run_of(recs, s);
  s.hand_set = run.hand_set;
  return true;
}

namespace {

// The first checks of a resume, which change nothing: the file is read and every field checked
// against `s` (which it would be loaded into), then the trace it continues, in `dir`. False
// with the reason.
bool check_saved_run(State& s, const std::string& path, const std::string& dir, bool new_trace,
                     std::string& bytes, std::string& payload, Records& recs, std::string& error) {
  if (!read_whole(path, bytes, error) || !parse_file(bytes, payload, recs, error)) return false;
  if (!read_state_records(recs, s, false, error)) return false;
  // An open trace is flushed, so that the file on disk holds every byte written so far before it
  // is checksummed.
  if (s.trace.is_open()) s.trace.flush();
  // With `new_trace` the old trace is not looked at at all; otherwise its failure reason gets the
  // option's hint appended.
  if (!new_trace && !check_trace(path_in(dir, kTraceFile), recs.u64("trace.length"),
                                 static_cast<uint32_t>(recs.u64("trace.crc32")), error)) {
    error += " (--new-trace starts a new one)";
    return false;
  }
  return true;
}

}  // namespace

bool check_resume(const std::string& path, const std::string& dir, bool new_trace,
                  std::string& error) {
  std::string bytes, payload;
  Records recs;
  auto scratch = std::make_unique<State>();
  // Only fields and trace are checked here, on a scratch state; parts and script lines are checked
  // by restore_state against the live state.
  if (check_saved_run(*scratch, path, dir, new_trace, bytes, payload, recs, error)) return true;
  error = "cannot resume from " + path + ": " + error;
  return false;
}

bool restore_state(State& s, const std::string& path, const std::string& dir, bool new_trace,
                   std::string& error) {
  std::string bytes, payload;
  Records recs;
  // The whole message is built before it is assigned, so `error` itself can be passed as `why`.
  auto refuse = [&](const std::string& why) {
    error = "cannot resume from " + path + ": " + why;
    return false;
  };
  if (!check_saved_run(s, path, dir, new_trace, bytes, payload, recs, error)) return refuse(error);
  const uint64_t trace_length = recs.u64("trace.length");
  const auto trace_crc = static_cast<uint32_t>(recs.u64("trace.crc32"));
  const std::string trace_path = path_in(dir, kTraceFile);
  // Each part's bytes are kept, so that restore below gets exactly what check saw; a part without
  // a record gets nullptr both times.
  std::map<SavedPart*, std::string> parts;
  for (SavedPart* part : s.saved_parts) {
    size_t len = 0;
    const char* p = recs.find("part." + part->part_name(), len);
    const std::string* saved =
        p != nullptr ? &parts.emplace(part, std::string(p, len)).first->second : nullptr;
    if (!part->check(saved, error)) return refuse(error);
  }
  ScriptLines* script = script_of(s.console);
  if (script != nullptr &&
      !script->continue_after(recs.u64("script.lines"),
                              static_cast<uint32_t>(recs.u64("script.crc32")), error)) {
    return refuse(error);
  }

  // The state's fields are loaded only here, after every check above has passed, so a refusal
  // leaves them as they were.
  read_state_records(recs, s, true, error);  // checked above: reads every field
  s.hand_set = static_cast<uint32_t>(recs.u64("run.hand_set"));
  const uint64_t console_length = recs.u64("console.length");
  const uint64_t console_now = s.console != nullptr ? s.console->written() : 0;
  // For example, a saved length of 500 with 120 already written by this console gives 380, and 380
  // plus later written() matches the saved count. A console that has written more than was saved
  // gives 0.
  s.console_before = console_length > console_now ? console_length - console_now : 0;

  if (new_trace) {
    s.trace.open(trace_path, kTraceFile);
  } else {
    // The existing trace is reopened at the saved length with the saved checksum, so checksum_now
    // goes on from the saved run's value.
    s.trace.open_at(trace_path, kTraceFile, trace_length, trace_crc);
  }
  // Kept in every case, so that a later save can write trace.crc32.
  s.trace.keep_checksum();
  open_run_files(s, dir);
  size_t len = 0;
  const char* regression = recs.find("regression", len);
  // Once the run files are opened, the regression output is given back the bytes saved with the
  // state.
  s.regression.write(regression, len);
  for (SavedPart* part : s.saved_parts) {
    auto it = parts.find(part);
    part->restore(s, it != parts.end() ? &it->second : nullptr);
  }
  return true;
}

}  // namespace tarnix
