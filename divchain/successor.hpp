// The inner loop of the chain search: among the later positions whose value
// is a multiple of the current one, the largest rank. It is written once,
// here, and compiled by the file of the processor family that the build
// targets (successor_x86.cpp, successor_arm64_linux.cpp, or successor_plain.cpp for
// every other), for each instruction set of that family; the search calls
// the widest that the running processor has, chosen once per run; the tests
// run every one that it has.
#pragma once

#include <algorithm>
#include <cstdint>

namespace divchain {

// |b| is a multiple of |a| = q * 2^s (q odd) exactly when (|b| * q^-1 mod
// 2^32), rotated right by s bits, is at most (2^32 - 1) / |a|.
struct DivisorTest {
  std::uint32_t inverse; // q^-1 mod 2^32
  std::uint32_t shift;   // s
  std::uint32_t limit;   // (2^32 - 1) / |a|
};

// The largest rank[j] for from <= j < to whose magnitude[j] passes test, or
// 0. The loops have no branch, so the compiler vectorizes them. An odd
// divisor needs no rotation, which saves three of the loop's eight vector
// operations; it is the common case, so it has a loop of its own.
[[gnu::always_inline]] inline std::uint32_t best_successor(const std::uint32_t* magnitude,
                                                           const std::uint32_t* rank,
                                                           std::int32_t from, std::int32_t to,
                                                           DivisorTest test) {
  std::uint32_t best = 0;
  if (test.shift == 0) {
    for (std::int32_t j = from; j < to; ++j) {
      const std::uint32_t p = magnitude[j] * test.inverse;
      // All ones where the test passes, else 0: keeps the rank of a passing position.
      const std::uint32_t pass = 0U - static_cast<std::uint32_t>(p <= test.limit);
      best = std::max(best, rank[j] & pass);
    }
    return best;
  }
  const std::uint32_t left = 32 - test.shift;
  for (std::int32_t j = from; j < to; ++j) {
    const std::uint32_t p = magnitude[j] * test.inverse;
    const std::uint32_t rotated = (p >> test.shift) | (p << left);
    const std::uint32_t pass = 0U - static_cast<std::uint32_t>(rotated <= test.limit);
    best = std::max(best, rank[j] & pass);
  }
  return best;
}

using Successor = std::uint32_t (*)(const std::uint32_t* magnitude, const std::uint32_t* rank,
                                    std::int32_t from, std::int32_t to, DivisorTest test);

// One instance of best_successor, compiled for one instruction set.
struct SuccessorLoop {
  const char* name; // the instruction set, as "avx2" or "neon"
  Successor function;
};

// The most instances that a processor family's file compiles.
inline constexpr int max_loops = 3;

// Fills loops with the instances of best_successor that this processor (and
// the system, which must save the wider registers) can run, widest first,
// and returns how many there are: at least one, the plain instruction set
// of the build, which every processor of the family runs.
int runnable_loops(SuccessorLoop (&loops)[max_loops]);

// The widest of the runnable loops: the one the search takes.
SuccessorLoop widest_loop();

// The search of search_chains with the given loop.
void search_chains_with(Successor successor, const std::int32_t* values, std::int32_t count,
                        std::int16_t* tail_len, std::int16_t* next_pos, std::int32_t& best_tail,
                        std::int32_t& best_start);

} // namespace divchain
