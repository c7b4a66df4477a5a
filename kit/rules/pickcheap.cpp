// The rules of pickcheap's input: the item count N from 1 to 10000, the
// budget K from -32768 to 32767 (the rest of its line is skipped), then N
// costs from 0 to 10000, every one of these an integer token. Fewer costs
// than N (the missing ones read as 0) and whatever follows the N-th cost
// are within the rules.
#include "reading.hpp"

#include <optional>
#include <string>

namespace kit {

std::optional<BrokenRule> rules_pickcheap(Reader& reader) {
  const Token n = read_token(reader);
  if (!n.fault.empty())
    return broken_token(n, "the item count N");
  if (!n.present)
    return broken_at(n.place, "the input ends before the item count N, which is then 0, below 1");
  if (n.value < 1 || n.value > 10000)
    return broken_at(n.place, "the item count N, " + std::to_string(n.value) + ", is " +
                                  (n.value < 1 ? "below 1" : "above 10000"));
  const Token k = read_token(reader);
  if (!k.fault.empty())
    return broken_token(k, "the budget K");
  if (k.value < -32768 || k.value > 32767)
    return broken_at(k.place,
                     "the budget K, " + std::to_string(k.value) + ", is outside -32768 to 32767");
  reader.skip_line();
  for (std::int64_t i = 1; i <= n.value; ++i) {
    const Token cost = read_token(reader);
    const std::string name = "cost " + std::to_string(i);
    if (!cost.fault.empty())
      return broken_token(cost, name);
    if (cost.value < 0 || cost.value > 10000)
      return broken_at(cost.place, name + ", " + std::to_string(cost.value) + ", is " +
                                       (cost.value < 0 ? "below 0" : "above 10000"));
  }
  return std::nullopt;
}

} // namespace kit
