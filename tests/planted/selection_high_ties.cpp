// A planted fault: pickcheap's selection that takes, among equal costs, the
// highest position first.
#include "selection.hpp"

#include <algorithm>
#include <vector>

namespace pickcheap {

std::int16_t select_items(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                          std::uint16_t* taken_list) {
  std::vector<std::int32_t> order;
  for (std::int32_t i = 1; i <= n; ++i)
    order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return cost[a] != cost[b] ? cost[a] < cost[b] : a > b; // the fault: a > b
  });
  std::vector<std::int32_t> taken;
  std::int32_t left = budget;
  for (const std::int32_t i : order) {
    if (left < 0 || cost[i] > left)
      break;
    left -= cost[i];
    taken.push_back(i);
  }
  std::sort(taken.begin(), taken.end());
  for (std::size_t k = 0; k < taken.size(); ++k)
    taken_list[k + 1] = static_cast<std::uint16_t>(taken[k]);
  return static_cast<std::int16_t>(taken.size());
}

} // namespace pickcheap
