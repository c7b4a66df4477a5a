// A planted fault: divchain's search that keeps the first of the equally
// long chains instead of the last.
#include "chain_search.hpp"

namespace divchain {

void search_chains(const std::int32_t* values, std::int32_t count, std::int16_t* tail_len,
                   std::int16_t* next_pos, std::int32_t& best_tail, std::int32_t& best_start) {
  for (std::int32_t i = count - 2; i >= 0; --i) {
    for (std::int32_t j = count - 1; j >= i + 1; --j) {
      if (!is_multiple(values[j], values[i]) || tail_len[j] + 1 <= tail_len[i])
        continue;
      tail_len[i] = static_cast<std::int16_t>(tail_len[j] + 1);
      next_pos[i] = static_cast<std::int16_t>(j);
      if (tail_len[i] >= best_tail) { // the fault: >= keeps the first
        best_tail = tail_len[i];
        best_start = i;
      }
    }
  }
}

} // namespace divchain
