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

// Whether each of the sixteen costs from c on is above limit: one test of
// them all, which the compiler makes in vector lanes.
bool all_above(const std::uint16_t* c, std::int32_t limit) {
  std::uint32_t at_most = 0;
  for (int k = 0; k < 16; ++k)
    at_most |= c[k] <= limit ? 1U : 0U;
  return at_most == 0;
}

} // namespace

std::int16_t select_items(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                          std::uint16_t* taken_list) {
  const std::int32_t items = n > 0 ? n : 0;
#pragma GCC unroll 4
  for (std::int32_t i = 1; i <= items; ++i)
    ++items_of_cost[cost[i]];
  // The highest cost, in a loop of its own, which the compiler makes in
  // vector lanes: it bounds the walk over the counts and the part of them
  // that goes back to zeros.
  std::uint16_t top = 0;
  for (std::int32_t i = 1; i <= items; ++i)
    top = std::max(top, cost[i]);
  const std::int32_t highest = top;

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
  // An item is taken where its cost is at most limit: last_cost while
  // items of last_cost are still to be taken, then one less. Sixteen items
  // that all cost more are passed over at once: a budget that takes few
  // items leaves most of them so.
  std::int32_t limit = last_count > 0 ? last_cost : last_cost - 1;
  std::int32_t taken = 0;
  std::int32_t i = 1;
  while (i <= items) {
    if (items - i >= 15 && all_above(cost + i, limit)) {
      i += 16;
      continue;
    }
    for (const std::int32_t end = std::min(items, i + 15); i <= end; ++i) {
      if (cost[i] <= limit) {
        taken_list[++taken] = static_cast<std::uint16_t>(i);
        if (cost[i] == last_cost && --last_count == 0)
          limit = last_cost - 1;
      }
    }
  }
  return static_cast<std::int16_t>(taken);
}

} // namespace pickcheap
