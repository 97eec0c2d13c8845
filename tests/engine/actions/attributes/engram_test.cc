// The attribute engram of tests/cases/attributes-*: typed lines name attributes, the engram
// enters them and selects the thing that carries them. The case folders compare every output
// byte for byte; this test states, for each typed line, which thing must win and why, so a
// re-recorded trace with another winner cannot pass unnoticed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/fixture.h"
#include "tests/support/support.h"

namespace engine_test {
namespace {

constexpr int32_t kApple = 427, kCherry = 428, kTomato = 430;

// The winner of each typed line: the node whose sum the last selection of that line
// decremented, 0 when no selection of the line found one.
std::vector<int32_t> winners(const std::string& trace) {
  std::vector<int32_t> w;
  const std::string typed = " here at input ";
  const std::string taken = " decrement sum ";
  for (size_t p = trace.find(typed); p != std::string::npos;) {
    const size_t next = trace.find(typed, p + 1);
    const std::string part =
        trace.substr(p, next == std::string::npos ? std::string::npos : next - p);
    if (part.compare(typed.size(), 1, "$") == 0) break;
    const size_t d = part.rfind(taken);
    w.push_back(d == std::string::npos ? 0 : std::stoi(part.substr(d + taken.size())));
    p = next;
  }
  return w;
}

struct Case {
  const char* folder;
  std::vector<int32_t> winners;
  const char* why;
};

TEST(AttributeEngram, EachTypedLineSelectsTheThingThatCarriesItsWords) {
  // apple: red round sweet; cherry: red small sweet; lemon: yellow round sour; tomato: red soft.
  const std::vector<Case> cases = {
      {"attributes-recency",
       {kTomato, kApple, kApple},
       "pick red: three tie unused, the highest node wins; pick red round: apple alone has "
       "both; Pick Red (capitals): the tie goes to apple, used last"},
      {"attributes-random",
       {kCherry, kApple, kTomato},
       "any red, three times: cycrnd 63, 23 and 82 give itemnum1 2, 1 and 3 of the three"},
      {"attributes-blocking",
       {kCherry, kTomato, 0},
       "pick red small blue: none has three (blue is unknown), cherry has two; no: cherry "
       "blocked, none has two, tomato wins the tie at one; no: tomato blocked, and after four "
       "selections since the last attribute nothing is taken"},
      {"attributes-subroutine",
       {kTomato, kTomato, kCherry},
       "pick red soft: tomato; pick red: tomato, used last; other red: tomato, used lately, "
       "loses its point, and the highest node left wins"},
  };
  for (const Case& c : cases) {
    const std::string dir = std::string(CASES_DIR) + "/" + c.folder;
    EngineDir run;
    for (const char* f : {"VIS.TXT", "VIS1.TXT", "PARAM.TXT"}) {
      run.write(f, test_support::read_file(dir + "/" + f));
    }
    for (const char* f : {"LRN.TXT", "LOG.TXT", "WORD.TXT"}) {
      run.write(f, test_support::read_file(dir + "/expected/" + f));
    }
    std::vector<tarnix::ScriptLine> script;
    std::string error;
    ASSERT_TRUE(tarnix::load_script(dir + "/SCRIPT", script, error)) << error;
    const EngineRun r = run.run(script);
    EXPECT_EQ(r.status, 0) << c.folder;
    EXPECT_EQ(winners(r.trace), c.winners) << c.folder << ": " << c.why;
  }
}

}  // namespace
}  // namespace engine_test
