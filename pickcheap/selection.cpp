// The selection with one sort instead of a rescan per item: the order in which
// the items would be taken is (cost, position), so the items are sorted by
// that key once and taken from the front while the budget lasts. Every later
// item costs at least as much as the one that did not fit, so the first that
// does not fit ends the selection.
#include "selection.hpp"

#include <algorithm>

namespace pickcheap {
namespace {

constexpr int position_bits = 15; // every position is below 2^15

std::uint32_t order[capacity]; // cost << position_bits | position

} // namespace

std::int16_t select_items(const std::uint16_t *cost, std::int16_t n, std::int16_t budget,
                          std::uint16_t *taken_list) {
  for (std::int32_t i = 1; i <= n; ++i)
    order[i - 1] =
        static_cast<std::uint32_t>(cost[i]) << position_bits | static_cast<std::uint32_t>(i);
  const std::int32_t items = n > 0 ? n : 0;
  std::sort(order, order + items);

  std::int16_t taken = 0;
  for (std::int32_t k = 0; k < items; ++k) {
    const auto c = static_cast<std::int32_t>(order[k] >> position_bits);
    if (budget < c)
      break;
    budget = static_cast<std::int16_t>(budget - c);
    ++taken;
    taken_list[taken] = static_cast<std::uint16_t>(order[k] & ((1U << position_bits) - 1));
  }
  std::sort(taken_list + 1, taken_list + 1 + taken);
  return taken;
}

} // namespace pickcheap
