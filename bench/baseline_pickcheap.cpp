// Makes the baseline pickcheap: the program's own procedure with the
// selection as plain loops, a rescan per taken item and a bubble sort.
#include "selection.hpp"

namespace pickcheap {

std::int16_t select_items(const std::uint16_t* cost, std::int16_t n, std::int16_t budget,
                          std::uint16_t* taken_list) {
  return select_items_plain(cost, n, budget, taken_list);
}

} // namespace pickcheap
