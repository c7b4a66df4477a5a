// The budget selection of pickcheap.
#pragma once

#include <cstdint>

namespace pickcheap {

// The largest item count a signed 16-bit count can hold; every table is
// sized for it, so no count read from the input can overrun one.
inline constexpr std::int32_t capacity = 32767;

// Takes items one at a time, always the cheapest one not yet taken (the
// lowest position among equal costs), for as long as the remaining budget is
// at least its cost. cost[1 .. n] holds the costs; entry 0 is unused. Writes
// the taken positions in ascending order to taken_list[1 .. M] and returns M.
// An n below 1 takes nothing; n is at most capacity.
std::int16_t select_items(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                          std::uint16_t* taken_list);

// The same selection as plain loops: a rescan of every cost for each taken
// item, then a bubble sort. The reference that select_items must agree with.
std::int16_t select_items_plain(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                                std::uint16_t* taken_list);

} // namespace pickcheap
