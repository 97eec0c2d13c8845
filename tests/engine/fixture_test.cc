// The fixtures themselves: a state starts as a run would, and a folder of defaults runs.
#include "tests/engine/fixture.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

TEST(Fixture, EmptyEngramRunsAndEndsOnTheExhaustedScript) {
  EngineDir dir;
  EngineRun r = dir.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.trace.find(" lineno=-1\n"), std::string::npos);
  EXPECT_NE(r.trace.find(" here at input $ length=1\n)"), std::string::npos);
  EXPECT_TRUE(dir.exists("ENGOUT1.TXT"));
}

TEST(Fixture, StateRunsOneIdea) {
  StateFixture f;
  f.s().hold = 777;
  f.idea(node::kGetdsrc);
  EXPECT_EQ(f.s().nxthold, 1);
  f.idea(node::kExec);  // exec of a program state: the first exec also opens a control sequence
  EXPECT_EQ(f.s().psrc, 777);
  EXPECT_EQ(f.trace(),
            "curgoal set 777 getanode\n CRACTL newnode=500\n learn a new control step cyccnt=0 "
            "lastexec=-1000 ctlstp=0 hold=777 ctlstrt=500\n");
}

}  // namespace
}  // namespace engine_test
