/*
 * Turns the whole State into saved-state records and back through one visit order, so writing and
 * reading always agree on which field comes where. visit_state hands the registers with their
 * ranges, then the node, name, line, list, attribute and character tables, to a visitor.
 * RecordWriter appends them and RecordReader checks or reads them. decode_fields checks every
 * record first and applies them only when that pass succeeds.
 */
#include "engine/store/snapshot.h"

#include "engine/store/registers.h"

namespace tarnix {

namespace {

// Every field of the state, in file order, handed to a visitor that writes, checks or reads.
template <typename V>
void visit_state(State& s, V& v) {
  size_t count = 0;
  const Register* regs = registers(count);
  // Each with the range the register list gives it.
  for (size_t i = 0; i < count; ++i) {
    const Register& r = regs[i];
    // The key is "reg." followed by the field name, and the range goes with it so the reader can
    // refuse a value outside it.
    v.reg("reg." + std::string(r.name), s.*(r.field), r.lo, r.hi);
  }
  struct NodeTable {
    const char* name;
    NodeField State::*field;
  };
  static const NodeTable kNodes[] = {
      {"node.lastuse", &State::lastuse},
      {"node.usecnt", &State::usecnt},
      {"node.inuse", &State::inuse},
      {"node.rcllev", &State::rcllev},
      {"node.sndmark", &State::sndmark},
      {"node.sum", &State::sum},
      {"node.sumw", &State::sumw},
      {"node.cursum", &State::cursum},
      {"node.total_atrs", &State::total_atrs},
  };
  // Each node field goes whole, all kNodeCount entries, through the unchecked element address
  // rather than get.
  for (const NodeTable& t : kNodes) v.ints(t.name, &(s.*(t.field))[0], kNodeCount);
  // The fixed-width name entries lie in one block, so the table goes as a single run of bytes.
  v.chars("names", s.names[0].data(), sizeof s.names);
  struct LineTable {
    const char* name;
    LineField State::*field;
  };
  static const LineTable kLines[] = {
      {"line.typea", &State::typea}, {"line.src", &State::src}, {"line.rel", &State::rel},
      {"line.dst", &State::dst},     {"line.out", &State::out}, {"line.drelflg", &State::drelflg},
  };
  for (const LineTable& t : kLines) v.ints(t.name, (s.*(t.field)).data(), kLineCount);
  // Lists are saved at full capacity, not only their live entries, so their lengths need no record
  // of their own.
  v.ints("list.ideas", s.ideas.data(), s.ideas.size());
  v.ints("list.nextideas", s.nextideas.data(), s.nextideas.size());
  v.ints("list.stack", s.stack.data(), s.stack.size());
  v.ints("list.phrase", s.phrase.data(), s.phrase.size());
  using AttrList = std::array<int32_t, kAttrSlots>;
  struct AttrTable {
    const char* name;
    AttrList State::*list;
  };
  static const AttrTable kAttrs[] = {
      {"attr.atrr", &State::atrr},           {"attr.atrd", &State::atrd},
      {"attr.atrw", &State::atrw},           {"attr.atrr_tmp", &State::atrr_tmp},
      {"attr.atrd_tmp", &State::atrd_tmp},   {"attr.atrw_tmp", &State::atrw_tmp},
      {"attr.atrr_cur", &State::atrr_cur},   {"attr.atrd_cur", &State::atrd_cur},
      {"attr.atrr_cur1", &State::atrr_cur1}, {"attr.atrd_cur1", &State::atrd_cur1},
  };
  for (const AttrTable& t : kAttrs) v.ints(t.name, (s.*(t.list)).data(), kAttrSlots);
  // The assert rules out padding between rows, so the first row's data covers the whole field, and
  // vis1 has the same type.
  static_assert(sizeof s.vis == kVisRows * kVisCols, "the visual field is one block");
  v.chars("area.vis", s.vis[0].data(), sizeof s.vis);
  v.chars("area.vis1", s.vis1[0].data(), sizeof s.vis1);
  v.chars("area.inp", s.inp.data(), s.inp.size());
  v.chars("area.line", s.line_.data(), s.line_.size());
  v.chars("area.letters", s.letters.data(), s.letters.size());
  v.text("printword", s.printword);
  v.words("words", s.words);
}

}  // namespace

void write_state_records(State& s, RecordWriter& out) { visit_state(s, out); }

bool read_state_records(const Records& recs, State& s, bool apply, std::string& error) {
  RecordReader in{recs, apply, {}};
  visit_state(s, in);
  // Success is judged by the error text alone: the reader leaves it empty unless some field fails.
  error = in.error;
  return error.empty();
}

void encode_fields(State& s, std::string& out) {
  out.clear();
  RecordWriter enc{out};
  write_state_records(s, enc);
}

bool decode_fields(const std::string& bytes, State& s, std::string& error) {
  Records recs;
  // The first read only checks, so a damaged record leaves the state as it was, and && stops at
  // the first failure.
  return recs.parse(bytes, error) && read_state_records(recs, s, false, error) &&
         read_state_records(recs, s, true, error);
}

}  // namespace tarnix
