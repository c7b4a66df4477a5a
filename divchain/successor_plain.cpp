// Every processor but x86: the loop as the build's own instruction set
// compiles it, with no choice at run time. On arm64 that includes the
// 128-bit vector unit (NEON) that every arm64 processor has; at the release
// settings the compiler vectorizes the loop for it: four lanes of multiply
// (mul), compare (cmhs), and (and), and unsigned maximum (umax), with one
// maximum across the lanes (umaxv) at the end.
#include "successor.hpp"

namespace divchain {
namespace {

std::uint32_t best_successor_plain(const std::uint32_t* magnitude, const std::uint32_t* rank,
                                   std::int32_t from, std::int32_t to, DivisorTest test) {
  return best_successor(magnitude, rank, from, to, test);
}

} // namespace

Successor widest_best_successor() { return best_successor_plain; }

} // namespace divchain
