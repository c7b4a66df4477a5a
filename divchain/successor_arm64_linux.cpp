// arm64: the loop for the scalable vector extension (SVE), where the
// processor has it, and for the 128-bit vector unit (NEON) that every arm64
// processor has, the widest chosen when the search starts. At the release
// settings the compiler vectorizes the loop for both: multiply, compare,
// and, and unsigned maximum in every lane (NEON: mul, cmhs, and, umax; SVE:
// the same under a predicate that whilelo sets, for any vector length), and
// one maximum across the lanes (umaxv) at the end.
#include "successor.hpp"

#include <sys/auxv.h>

namespace divchain {
namespace {

[[gnu::target("+sve")]] std::uint32_t best_successor_sve(const std::uint32_t* magnitude,
                                                         const std::uint32_t* rank,
                                                         std::int32_t from, std::int32_t to,
                                                         DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

std::uint32_t best_successor_neon(const std::uint32_t* magnitude, const std::uint32_t* rank,
                                  std::int32_t from, std::int32_t to, DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

} // namespace

int runnable_loops(SuccessorLoop (&loops)[max_loops]) {
  // The system reports SVE only where it saves the SVE registers.
  int count = 0;
  if ((::getauxval(AT_HWCAP) & HWCAP_SVE) != 0)
    loops[count++] = {"sve", best_successor_sve};
  loops[count++] = {"neon", best_successor_neon};
  return count;
}

} // namespace divchain
