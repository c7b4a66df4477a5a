// x86 (64 and 32-bit): the loop for AVX-512, for AVX2 and for the plain
// instruction set of the build, the widest chosen when the search starts.
#include "successor.hpp"

namespace divchain {
namespace {

[[gnu::target("avx512f")]] std::uint32_t best_successor_avx512(const std::uint32_t* magnitude,
                                                               const std::uint32_t* rank,
                                                               std::int32_t from, std::int32_t to,
                                                               DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

[[gnu::target("avx2")]] std::uint32_t best_successor_avx2(const std::uint32_t* magnitude,
                                                          const std::uint32_t* rank,
                                                          std::int32_t from, std::int32_t to,
                                                          DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

std::uint32_t best_successor_plain(const std::uint32_t* magnitude, const std::uint32_t* rank,
                                   std::int32_t from, std::int32_t to, DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

} // namespace

int runnable_loops(SuccessorLoop (&loops)[max_loops]) {
  // The checks cover the system too: AVX-512 and AVX2 count only where it
  // saves their registers.
  __builtin_cpu_init();
  int count = 0;
  if (__builtin_cpu_supports("avx512f"))
    loops[count++] = {"avx512f", best_successor_avx512};
  if (__builtin_cpu_supports("avx2"))
    loops[count++] = {"avx2", best_successor_avx2};
  loops[count++] = {"plain", best_successor_plain};
  return count;
}

} // namespace divchain
