// Random inputs of divchain: a count and that many values, with many equal
// values, values that divide one another, long chains and the extremes of
// the 32-bit range; now and then a chain of 9999 to 10002 values at the
// 10000 of its table. divchain reads decimal tokens only; a value ends at
// any other byte, which stays unread (a sign glued to the next value), and
// its reading ends at a byte that is no separator.
#include "kit.hpp"

#include <climits>

namespace kit {

std::string generate_divchain(Random& random) {
  // At the table's limit: every value 1 or -1, so that each divides the
  // next and the chain is as long as the values read.
  if (random.percent(3)) {
    const std::int64_t n = random.between(9999, 10002);
    std::string input = std::to_string(n) + "\r\n";
    for (std::int64_t i = 0; i < n; ++i) {
      input += random.percent(90) ? "1" : "-1";
      input += separator(random);
    }
    return input;
  }
  const std::int64_t n = count(random, {10000, 9999, 10001, 3}, 24);
  // Mostly the count of values that follow; now and then more or fewer.
  std::int64_t values = n;
  if (random.percent(10))
    values = random.between(0, n + 3);
  static const std::vector<std::int64_t> pool = {
      0, 1, -1, 2, -2, 3, 4, -4, 6, 8, 12, 16, 24, 48, 96, 7, 35, INT_MIN, INT_MAX, INT_MIN + 1};
  std::string input = number(random, n, true);
  input += random.percent(80) ? "\r\n" : " ";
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
    // Mostly divchain's separators; now and then a sign glued to the next
    // value, which ends a value and, unread, starts the next one; or a
    // blank of the other programs' tokens, which ends its reading.
    if (random.percent(94)) {
      input += number(random, v, true);
      input += separator(random);
    } else if (random.percent(20)) {
      input += number(random, v, true);
      input += random.percent(70) ? "-" : "+";
    } else {
      input += number(random, v, true);
      input += blank(random);
    }
  }
  return random.percent(25) ? outside_the_rules(random, input) : input;
}

} // namespace kit
