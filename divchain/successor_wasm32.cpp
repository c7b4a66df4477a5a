// WebAssembly: the loop compiled with its 128-bit SIMD (this file is built
// with -msimd128), which every current browser and WASI runtime runs, so
// there is no choice at run time.
#include "successor.hpp"

namespace divchain {
namespace {

std::uint32_t best_successor_simd128(const std::uint32_t* magnitude, const std::uint32_t* rank,
                                     std::int32_t from, std::int32_t to, DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

} // namespace

int runnable_loops(SuccessorLoop (&loops)[max_loops]) {
  loops[0] = {"simd128", best_successor_simd128};
  return 1;
}

} // namespace divchain
