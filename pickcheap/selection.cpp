// The selection without a sort. Items are taken in the order of (cost,
// position), and costs have 16 bits, so one counting pass tells how many
// items have each cost. Walking the costs upwards then shows where the
// budget runs out: every item of a cheaper cost is taken, and of the cost
// where it runs out only as many as still fit, those of the lowest
// positions. One pass over the positions in order picks exactly those, and
// so writes the taken positions in ascending order, as the output wants.
#include "selection.hpp"

#include <algorithm>
#include <limits>

namespace pickcheap {
namespace {

constexpr std::int32_t costs = std::numeric_limits<std::uint16_t>::max() + 1;

std::uint16_t items_of_cost[costs]; // how many of cost[1 .. n] have each cost; zeros between calls
static_assert(capacity <= std::numeric_limits<std::uint16_t>::max(),
              "the counts of a cost and the taken positions are 16-bit");
static_assert(capacity <= std::numeric_limits<std::int16_t>::max(),
              "n and the number of items taken are 16-bit");

} // namespace

std::int16_t select_items(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                          std::uint16_t* taken_list) {
  const std::int32_t items = n > 0 ? n : 0;
  // All the costs that occur, or-ed together: no cost is above it, and it
  // is below twice the highest, so it bounds the walk over the counts.
  std::int32_t highest = 0;
#pragma GCC unroll 4
  for (std::int32_t i = 1; i <= items; ++i) {
    const std::uint16_t c = cost[i];
    ++items_of_cost[c];
    highest |= c;
  }

  // Every item cheaper than last_cost is taken, and the first last_count
  // items of last_cost itself.
  std::int32_t left = budget;
  std::int32_t last_cost = costs;
  std::int32_t last_count = 0;
  for (std::int32_t c = 0; c <= highest && left >= 0; ++c) {
    const std::int32_t count = items_of_cost[c];
    if (count == 0)
      continue;
    const std::int32_t fit = c == 0 ? count : std::min(count, left / c);
    left -= fit * c;
    if (fit < count) {
      last_cost = c;
      last_count = fit;
      break;
    }
  }
  if (left < 0) // a negative budget takes nothing, not even an item of cost 0
    last_cost = 0;
  // The counts go back to zeros, as they start, for the next call.
  std::fill_n(items_of_cost, highest + 1, std::uint16_t{0});

  if (last_cost > highest) { // every item is taken
    for (std::int32_t i = 1; i <= items; ++i)
      taken_list[i] = static_cast<std::uint16_t>(i);
    return static_cast<std::int16_t>(items);
  }
  std::int32_t taken = 0;
  std::int32_t i = 1;
  for (; i <= items && last_count > 0; ++i) {
    if (cost[i] <= last_cost) {
      if (cost[i] == last_cost)
        --last_count;
      taken_list[++taken] = static_cast<std::uint16_t>(i);
    }
  }
  // With no item of last_cost left to take, every cheaper one is taken.
  // Each position is written where the next taken one goes, and stays
  // there only if it is taken: taken_list holds a position for every item.
#pragma GCC unroll 4
  for (; i <= items; ++i) {
    taken_list[taken + 1] = static_cast<std::uint16_t>(i);
    taken += cost[i] < last_cost ? 1 : 0;
  }
  return static_cast<std::int16_t>(taken);
}

} // namespace pickcheap
