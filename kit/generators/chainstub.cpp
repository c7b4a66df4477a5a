// Random inputs of chainstub: a count (its low 16 bits are kept: 0, 1,
// 10000, 65535 and 65536 among them), a rest of its line to skip, and
// values, checked but not kept.
#include "kit.hpp"

#include <algorithm>
#include <climits>

namespace kit {

std::string generate_chainstub(Random& random) {
  const std::int64_t n = count(random, {10000, 65535, 65536, 65537}, 12);
  // The values for the count's low 16 bits, mostly; now and then fewer.
  std::int64_t values = n % 65536;
  if (random.percent(10))
    values = random.between(0, values + 2);
  // One draw a statement: the order of the operands of + is the
  // compiler's, and the inputs of a seed must be the same everywhere.
  std::string input = number(random, n);
  input += rest_of_line(random);
  input += "\r\n";
  for (std::int64_t i = 0; i < values; ++i) {
    input += number(random,
                    random.percent(80) ? random.between(-9, 99) : random.between(INT_MIN, INT_MAX));
    input += blank(random);
  }
  return random.percent(25) ? outside_the_rules(random, input) : input;
}

} // namespace kit
