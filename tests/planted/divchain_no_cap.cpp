// A planted fault: divchain that forgets the cap of its 10000 values and
// reads and searches as many as the count says, up to 20000. The program is
// divchain's own main.cpp, compiled here with a larger table and with the
// plain search, which needs no table of its own (a test-only program:
// nothing else is built this way).
#include "chain_search.hpp"

namespace divchain {

inline constexpr int capacity_forgotten = 20000;

void search_chains(const std::int32_t* values, std::int32_t count, std::int16_t* tail_len,
                   std::int16_t* next_pos, std::int32_t& best_tail, std::int32_t& best_start) {
  search_chains_plain(values, count, tail_len, next_pos, best_tail, best_start);
}

} // namespace divchain

#define capacity capacity_forgotten
// NOLINTNEXTLINE(bugprone-suspicious-include): the program itself, its table changed
#include "main.cpp"
