// A planted fault: divchain that forgets the cap of its 10000 values and
// reads and searches as many as the count says, up to 20000. The program is
// divchain's own main.cpp, compiled here with a larger table (a test-only
// program: nothing else is built this way).
#include "chain_search.hpp"

namespace divchain {
inline constexpr int capacity_forgotten = 20000;
} // namespace divchain

#define capacity capacity_forgotten
// NOLINTNEXTLINE(bugprone-suspicious-include): the program itself, its table changed
#include "main.cpp"
