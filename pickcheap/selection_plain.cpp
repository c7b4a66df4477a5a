/*
 * Repeatedly finds the cheapest unmarked item, pays for it and marks it, then sorts the gathered
 * positions in place. The marks are static, so calls must not overlap.
 */
#include "selection.hpp"

namespace pickcheap {
namespace {

bool taken_mark[capacity + 1];

// The lowest position among the cheapest items not yet taken, or 0 when
// every item has been taken.
std::int32_t cheapest_position(const std::uint16_t* cost, std::int16_t n) {
  std::int32_t p = 0;
  // The strict comparison keeps the lowest position among equal costs.
  for (std::int32_t i = 1; i <= n; ++i)
    if (!taken_mark[i] && (p == 0 || cost[i] < cost[p]))
      p = i;
  return p;
}

} // namespace

std::int16_t select_items_plain(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                                std::uint16_t* taken_list) {
  for (std::int32_t i = 0; i <= capacity; ++i)
    taken_mark[i] = false;
  std::int16_t m = 0;
  if (n < 1)
    return m;
  for (std::int32_t p = cheapest_position(cost, n); p != 0; p = cheapest_position(cost, n)) {
    const std::int32_t c = cost[p];
    // Every item left costs at least c, so no later one fits either.
    if (budget < c)
      break;
    ++m;
    taken_list[m] = static_cast<std::uint16_t>(p);
    budget = static_cast<std::int16_t>(budget - c);
    taken_mark[p] = true;
  }

  std::int32_t j = m;
  bool swapped = true;
  while (swapped && j != 0) {
    swapped = false;
    // A pass carries the largest of the first j positions to entry j: 2, 3, 1 becomes 2, 1, 3,
    // then 1, 2, 3.
    for (std::int32_t k = 1; k <= j - 1; ++k) {
      if (taken_list[k + 1] < taken_list[k]) {
        const std::uint16_t t = taken_list[k];
        taken_list[k] = taken_list[k + 1];
        taken_list[k + 1] = t;
        swapped = true;
      }
    }
    --j;
  }
  return m;
}

} // namespace pickcheap
