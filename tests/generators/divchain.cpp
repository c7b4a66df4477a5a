// Random inputs of divchain: a count and that many values, with many equal
// values, values that divide one another, long chains and the extremes of
// the 32-bit range; now and then up to the 10000 values of its table.
#include "kit.hpp"

#include <climits>

namespace kit {

std::string generate_divchain(Random& random) {
  const std::int64_t n = count(random, {10000, 9999, 10001, 3}, 24);
  // Mostly the count of values that follow; now and then more or fewer.
  std::int64_t values = n;
  if (random.percent(10))
    values = random.between(0, n + 3);
  static const std::vector<std::int64_t> pool = {
      0, 1, -1, 2, -2, 3, 4, -4, 6, 8, 12, 16, 24, 48, 96, 7, 35, INT_MIN, INT_MAX, INT_MIN + 1};
  std::string input = std::to_string(n) + (random.percent(80) ? "\r\n" : " ");
  std::int64_t chain = random.between(1, 5);
  for (std::int64_t i = 0; i < values; ++i) {
    std::int64_t v;
    switch (random.below(4)) {
    case 0: v = random.pick(pool); break;
    case 1: // a chain: each a multiple of the one before, while it fits
      chain = chain * random.between(1, 3);
      if (chain > INT_MAX / 3)
        chain = random.between(1, 5);
      v = random.percent(20) ? -chain : chain;
      break;
    case 2: v = random.between(-12, 12); break;
    default: v = random.between(INT_MIN, INT_MAX); break;
    }
    input += std::to_string(v) + blank(random);
  }
  return random.percent(25) ? outside_the_rules(random, input) : input;
}

} // namespace kit
