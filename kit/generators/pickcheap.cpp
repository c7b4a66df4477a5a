// Random inputs of pickcheap: N and the budget, then N costs, with many equal
// costs, budgets at the edges of what the costs add up to and of 16 bits,
// a rest of the first line to skip, and now and then up to the 32767 items
// of its table.
#include "kit.hpp"

#include <algorithm>

namespace kit {

std::string generate_pickcheap(Random& random) {
  const std::int64_t n = count(random, {10000, 32767, 32766, 32768, 65535}, 20);
  std::vector<std::int64_t> costs;
  const bool narrow = random.percent(60);
  const std::int64_t items =
      std::min<std::int64_t>(n, random.percent(10) ? random.between(0, n + 2) : n);
  for (std::int64_t i = 0; i < items; ++i)
    costs.push_back(narrow ? random.between(0, 6) : random.between(0, 65535));
  // The budget: what the cheapest k cost, one less or more, or an edge.
  std::vector<std::int64_t> sorted = costs;
  std::sort(sorted.begin(), sorted.end());
  std::int64_t budget = 0;
  if (random.percent(50) && !sorted.empty()) {
    const std::size_t k = random.index(sorted.size() + 1);
    for (std::size_t i = 0; i < k; ++i)
      budget += sorted[i];
    budget += random.between(-1, 1);
  } else {
    budget =
        random.pick(std::vector<std::int64_t>{0, -1, 1, 10, 32767, 32768, 65535, 65536, -32768});
  }
  // One draw a statement: the order of the operands of + is the
  // compiler's, and the inputs of a seed must be the same everywhere.
  std::string input = number(random, n);
  input += blank(random);
  input += number(random, budget);
  input += rest_of_line(random);
  input += random.percent(80) ? "\r\n" : "\n";
  for (const std::int64_t c : costs) {
    input += number(random, c);
    input += blank(random);
  }
  return random.percent(25) ? outside_the_rules(random, input) : input;
}

} // namespace kit
