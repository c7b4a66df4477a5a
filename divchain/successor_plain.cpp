// Every processor but x86 and arm64: the loop as the build's own
// instruction set compiles it, with no choice at run time. WebAssembly's
// build compiles this file with its 128-bit SIMD (-msimd128), which every
// current browser and WASI runtime runs.
#include "successor.hpp"

namespace divchain {
namespace {

std::uint32_t best_successor_plain(const std::uint32_t* magnitude, const std::uint32_t* rank,
                                   std::int32_t from, std::int32_t to, DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

} // namespace

int runnable_loops(SuccessorLoop (&loops)[max_loops]) {
#ifdef __wasm_simd128__
  loops[0] = {"simd128", best_successor_plain};
#else
  loops[0] = {"plain", best_successor_plain};
#endif
  return 1;
}

} // namespace divchain
