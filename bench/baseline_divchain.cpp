// Makes the baseline divchain: the program's own procedure with the search
// as plain descending loops, one remainder per pair.
#include "chain_search.hpp"

namespace divchain {

void search_chains(const std::int32_t* values, std::int32_t count, std::int16_t* tail_len,
                   std::int16_t* next_pos, std::int32_t& best_tail, std::int32_t& best_start) {
  search_chains_plain(values, count, tail_len, next_pos, best_tail, best_start);
}

} // namespace divchain
