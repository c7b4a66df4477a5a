// Random inputs of digitsum: three factors near the seven-digit bound, of
// either sign, with 0 and 1 among them, a rest of the line and more lines.
#include "kit.hpp"

#include <climits>

namespace kit {

std::string generate_digitsum(Random& random) {
  const auto factor = [&]() -> std::int64_t {
    switch (random.below(5)) {
    case 0:
      return random.pick(
          std::vector<std::int64_t>{0, 1, -1, 9999999, -9999999, 10000000, -10000000});
    case 1: return random.between(-9999999, 9999999);
    case 2: return random.between(-99, 99);
    case 3: return random.between(INT_MIN, INT_MAX);
    default: return random.between(999990, 1000010) * (random.percent(50) ? 1 : -1);
    }
  };
  std::string input;
  for (int i = 0; i < 3; ++i) {
    input += number(random, factor());
    if (i < 2)
      input += blank(random);
  }
  input += rest_of_line(random);
  // More lines after the line end, if it has one.
  if (random.percent(70)) {
    input += "\r\n";
    if (random.percent(20))
      input += "7 8 9\r\n";
  }
  return random.percent(25) ? outside_the_rules(random, input) : input;
}

} // namespace kit
