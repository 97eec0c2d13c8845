/*
 * Assembles the exact console and trace texts that start-up, the redraw and input handling
 * produce, so tests can compare whole outputs with strings built here. echo20, field_rows and
 * row40 share the 40-column row padding. trace_head joins the banners, stats_lines and param_lines
 * in the order the trace holds them. ready_for_cycles and run_cycles_on let a test run the cycle
 * loop on a StateFixture through a scripted console and then restore the fixture's own console.
 */
#include "tests/engine/run_texts.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/cycle/driver.h"

namespace engine_test {

// Tests index these by position and match them with their output lists, so TRACE.TXT must stay at
// index 0.
const char* const kOutputs[5] = {"TRACE.TXT", "REGRESSION.TXT", "VISOUT.TXT", "ENGOUT.TXT",
                                 "ENGOUT1.TXT"};

Params quiet() {
  Params p;
  p.vsimpmin = 0;
  // Only these four values differ from the Params defaults; the other six stay as declared there.
  p.simpmin = 100000;
  p.fullmin = 0;
  p.fullmax = 0;
  return p;
}

std::string row40(std::string s) {
  s.resize(40, ' ');
  return s;
}

// echo_label(7) gives "  7 " and echo_label(12) gives " 12 ", so both labels are four characters
// wide.
std::string echo_label(int r) { return (r < 10 ? "  " : " ") + std::to_string(r) + " "; }

std::string echo20(const std::vector<std::string>& rows) {
  std::string t;
  for (int r = 1; r <= 20; ++r) {
    t += echo_label(r) + row40(r <= static_cast<int>(rows.size()) ? rows[r - 1] : "") + "\n";
  }
  // Row 21 is a label followed by 41 NUL characters and no line end.
  t += echo_label(21) + std::string(41, '\0');
  return t;
}

std::string startup_console(const std::vector<std::string>& picture,
                            const std::vector<std::string>& page, bool prompt) {
  std::string t = echo20(picture);
  // 960 line ends separate the picture echo from the banner.
  t += std::string(960, '\n');
  t += " Solvane Code    Revision 0\n";
  t += echo20(page);
  t += " \n";
  // The prompt line appears only when requested; the default is false.
  if (prompt) t += " hit <enter> to run, type $<enter> to stop\n";
  t += "\n\n\n";
  return t;
}

std::string field_rows(const std::vector<std::string>& picture) {
  std::string t;
  for (int r = 1; r <= 20; ++r) {
    // These labels differ from echo_label: " 7  " below 10 and "12  " above, and each row ends
    // with a blank before its line end.
    t += (r < 10 ? " " : "") + std::to_string(r) + "  ";
    t += row40(r <= static_cast<int>(picture.size()) ? picture[r - 1] : "") + " \n";
  }
  return t;
}

std::string redraw(const std::vector<std::string>& picture, int cyccnt, int psrc) {
  return "\n\n" + field_rows(picture) + " cyccnt is: " + std::to_string(cyccnt) +
         " psrc= " + std::to_string(psrc) + "\n to stop running type $<enter> \n";
}

std::string param_lines(const Params& p) {
  auto n = [](int32_t v) { return std::to_string(v); };
  return " min cyccnt for very simple output: " + n(p.vsimpmin) + " \n" +
         " min cyccnt for simple output: " + n(p.simpmin) + " \n" +
         " min cyccnt for full output: " + n(p.fullmin) + " \n" +
         " max cyccnt for full output: " + n(p.fullmax) + " \n" +
         " slowdown factor: " + n(p.factor) + " \n" + " regression run: " + n(p.run) + " \n" +
         " start state: " + n(p.start) + " \n" + " pn intr trig level : " + n(p.pntrig) + " \n" +
         " output frequency : " + n(p.frequency) + " \n" +
         " learn sound sequence : " + n(p.sequence) + " \n";
}

std::string stats_lines(const Stats& st) {
  auto n = [](int v) { return std::to_string(v); };
  // The control + constant line is derived from the two counts, and "start of new lines" repeats
  // lineno.
  return " lineno=" + n(st.lineno) + "\n" + " total data links=" + n(st.data) + "\n" +
         " total control (non constant) links=" + n(st.control) + "\n" +
         " total constant links=" + n(st.constant) + "\n" +
         " total control + constant links=" + n(st.control + st.constant) + "\n" +
         " total sound links=" + n(st.sound) + "\n" + " start of new lines=" + n(st.lineno) + "\n" +
         " the max node number is " + n(st.max) + " memlrn is " + n(st.memlrn) + "\n";
}

std::string trace_head(int k, const Stats& st, const Params& p) {
  return " Vannic Code\n Revision 0, size 16k\n last ld value k=" + std::to_string(k) + "\n" +
         stats_lines(st) + " sumw[14472] 0 \n" + param_lines(p) +
         " plsrc=" + std::to_string(st.memlrn - 1) + "\n";
}

std::string input_lines(const std::string& text) {
  const int length = static_cast<int>(text.size());
  std::string t = " here at input ";
  // An empty text shows a blank where the first character would be, with length=0.
  t += text.empty() ? ' ' : text[0];
  // The ')' opens the next trace line right after the line end, before " new input line".
  t += " length=" + std::to_string(length) + "\n)";
  t += " new input line\n";
  // One "input pt" line for each position after the text up to 40; "abc" gives positions 4..40,
  // which is 37 lines, and a text of 40 or more characters gives none.
  for (int p = length + 1; p <= 40; ++p) t += " input pt " + std::to_string(p) + "   \n";
  return t;
}

void ready_for_cycles(StateFixture& f) {
  tarnix::State& s = f.s();
  s.pntrig = 13;
  s.frequency = 1000;
  s.hold = s.nxthold = 401;
  s.fullmin = 0;
  s.fullmax = 100000;
}

std::string run_cycles_on(StateFixture& f, const std::vector<tarnix::ScriptLine>& lines) {
  tarnix::ScriptConsole con(lines);
  // con is a local, so the fixture's own console is put back afterwards; otherwise the state would
  // keep a pointer to a destroyed object.
  f.s().console = &con;
  tarnix::run_cycles(f.s());
  f.s().console = &f.console();
  return con.text();
}

}  // namespace engine_test
