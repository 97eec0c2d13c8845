// Compiled by the tests, never linked: each variant but "ok" holds one call that the format
// check must refuse.
#include "engine/store/console.h"
#include "engine/store/writer.h"

void calls(tarnix::Writer& w, tarnix::Console& c) {
  w.f(" cyccnt=%d psrc=%d\n", 1, 2);
  w.f(" # %vischange idea=%d\n", 249);  // a stray percent sign is not a conversion
  c.say(" cyccnt is: %d psrc= %d\n", 1, 2);
#if defined(VARIANT_count_line)
  w.f(" cyccnt=%d psrc=%d\n", 1);
#elif defined(VARIANT_count_say)
  c.say(" # %vischange idea=%d\n", 1, 2);
#elif defined(VARIANT_long_say)
  c.say(
      " %d "
      "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
      "x"
      "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
      "x"
      "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
      "x",
      1);
#endif
}
