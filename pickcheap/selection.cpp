// The selection with one sort instead of a rescan per item: items are taken
// in the order of (cost, position), so the positions are sorted by that key
// once, in the taken list itself, and taken from the front while the budget
// lasts. Every later item costs at least as much as the first one that does
// not fit, so that one ends the selection. The taken front is then sorted by
// position for the output.
#include "selection.hpp"

#include <algorithm>

namespace pickcheap {

std::int16_t select_items(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                          std::uint16_t* taken_list) {
  const std::int32_t items = n > 0 ? n : 0;
  for (std::int32_t i = 1; i <= items; ++i)
    taken_list[i] = static_cast<std::uint16_t>(i);
  std::sort(taken_list + 1, taken_list + 1 + items, [cost](std::uint16_t a, std::uint16_t b) {
    return cost[a] != cost[b] ? cost[a] < cost[b] : a < b;
  });

  std::int16_t taken = 0;
  while (taken < items && budget >= cost[taken_list[taken + 1]]) {
    budget = static_cast<std::int16_t>(budget - cost[taken_list[taken + 1]]);
    ++taken;
  }
  std::sort(taken_list + 1, taken_list + 1 + taken);
  return taken;
}

} // namespace pickcheap
