// The fast solvers against plain references, on many seeded random inputs
// rich in ties, zeros, signs, -1, -2147483648, equal costs and budget edges;
// and the digit sum against the digits of the exact product, multiplied out
// in decimal.
#include "chain_search.hpp"
#include "digit_sum.hpp"
#include "selection.hpp"
#include "successor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace divchain {
// A loop is named by its instruction set.
void PrintTo(const SuccessorLoop& loop, std::ostream* os) { *os << loop.name; }
} // namespace divchain

namespace {

std::mt19937 random_source(std::uint32_t seed) { return std::mt19937(seed); }

template <typename T> T pick(std::mt19937& random, std::initializer_list<T> pool) {
  return pool.begin()[random() % pool.size()];
}

std::int32_t chain_value(std::mt19937& random) {
  switch (random() % 6) {
  case 0: return static_cast<std::int32_t>(random());
  case 1: return static_cast<std::int32_t>(1U << (random() % 32)) * (random() % 2 != 0 ? 1 : -1);
  default:
    return pick<std::int32_t>(random, {0,       1,       -1,          2,       -2,    3,        -3,
                                       5,       6,       12,          -24,     48,    7,        49,
                                       INT_MIN, INT_MAX, INT_MIN + 1, 1 << 30, 65536, 3 * 65536});
  }
}

// Every loop of the search that this processor can run, each against the
// plain search: not only the widest, which the program takes.
std::vector<divchain::SuccessorLoop> runnable_loops() {
  divchain::SuccessorLoop loops[divchain::max_loops];
  const int count = divchain::runnable_loops(loops);
  return {loops, loops + count};
}

class DivchainFastSearch : public testing::TestWithParam<divchain::SuccessorLoop> {};

INSTANTIATE_TEST_SUITE_P(Loops, DivchainFastSearch, testing::ValuesIn(runnable_loops()),
                         [](const testing::TestParamInfo<divchain::SuccessorLoop>& param) {
                           return std::string(param.param.name);
                         });

TEST(DivchainLoops, TheSearchTakesTheWidest) {
  EXPECT_EQ(divchain::widest_loop().function, runnable_loops().front().function);
}

TEST_P(DivchainFastSearch, AgreesWithPlainLoopsEverywhere) {
  std::mt19937 random = random_source(1);
  std::vector<std::int16_t> tail_a(divchain::capacity), next_a(divchain::capacity);
  std::vector<std::int16_t> tail_b(divchain::capacity), next_b(divchain::capacity);
  for (int round = 0; round < 4000; ++round) {
    const int n = round % 100 == 99 ? 1500 + static_cast<int>(random() % 1000)
                                    : static_cast<int>(random() % 80);
    std::vector<std::int32_t> values(static_cast<size_t>(n));
    // A small pool per round gives many equal values and so many ties.
    std::vector<std::int32_t> pool(1 + random() % 12);
    for (auto& v : pool)
      v = chain_value(random);
    for (auto& v : values)
      v = pool[random() % pool.size()];

    std::fill(tail_a.begin(), tail_a.end(), 0);
    std::fill(next_a.begin(), next_a.end(), 0);
    std::fill(tail_b.begin(), tail_b.end(), 0);
    std::fill(next_b.begin(), next_b.end(), 0);
    std::int32_t best_a = 0, start_a = 0, best_b = 0, start_b = 0;
    divchain::search_chains_with(GetParam().function, values.data(), n, tail_a.data(),
                                 next_a.data(), best_a, start_a);
    divchain::search_chains_plain(values.data(), n, tail_b.data(), next_b.data(), best_b, start_b);
    ASSERT_EQ(best_a, best_b) << "round " << round;
    ASSERT_EQ(start_a, start_b) << "round " << round;
    ASSERT_EQ(tail_a, tail_b) << "round " << round;
    for (int i = 0; i < n; ++i)
      if (tail_a[static_cast<size_t>(i)] > 0) {
        ASSERT_EQ(next_a[static_cast<size_t>(i)], next_b[static_cast<size_t>(i)]) << round;
      }
  }
}

TEST_P(DivchainFastSearch, EveryDivisorAgreesWithTheRemainder) {
  // The multiply-and-compare test for one divisor against many dividends.
  std::mt19937 random = random_source(2);
  for (int round = 0; round < 20000; ++round) {
    const std::int32_t a = chain_value(random);
    // Often a multiple of a, wrapped to 32 bits like any other value.
    const auto multiple = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) *
                                                    pick(random, {0U, 1U, ~0U, 2U, 3U, 1000U}));
    const std::int32_t b = random() % 2 == 0 ? chain_value(random) : multiple;
    const std::int32_t values[2] = {a, b};
    std::int16_t tail_len[2] = {}, next_pos[2] = {};
    std::int32_t best_tail = 0, best_start = 0;
    divchain::search_chains_with(GetParam().function, values, 2, tail_len, next_pos, best_tail,
                                 best_start);
    ASSERT_EQ(best_tail == 1, divchain::is_multiple(b, a)) << b << " by " << a;
  }
}

TEST(PickcheapFastSelection, AgreesWithPlainLoopsEverywhere) {
  std::mt19937 random = random_source(3);
  std::vector<std::uint16_t> cost(pickcheap::capacity + 1);
  std::vector<std::uint16_t> taken_a(pickcheap::capacity + 1), taken_b(pickcheap::capacity + 1);
  for (int round = 0; round < 5000; ++round) {
    std::int16_t n;
    if (round % 2000 == 1999)
      n = pickcheap::capacity;
    else if (round % 50 == 49)
      n = static_cast<std::int16_t>(random() % 1000);
    else
      n = static_cast<std::int16_t>(static_cast<int>(random() % 40) - 2);
    std::vector<std::uint16_t> pool(1 + random() % 6);
    for (auto& c : pool)
      c = random() % 3 == 0
              ? static_cast<std::uint16_t>(random())
              : pick<std::uint16_t>(random, {0, 1, 2, 3, 7, 10000, 10001, 32767, 32768, 65535});
    std::int32_t total = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      cost[static_cast<size_t>(i)] = pool[random() % pool.size()];
      total += cost[static_cast<size_t>(i)];
    }
    // Budgets at the edges: none, negative, the total and one either side of
    // a prefix of the cheapest costs, and anything.
    std::int16_t budget;
    switch (random() % 5) {
    case 0: budget = 0; break;
    case 1: budget = static_cast<std::int16_t>(-static_cast<int>(random() % 32769)); break;
    case 2:
      budget = static_cast<std::int16_t>(
          std::clamp(total + static_cast<int>(random() % 3) - 1, -32768, 32767));
      break;
    default: budget = static_cast<std::int16_t>(random()); break;
    }
    const std::int16_t m_a = pickcheap::select_items(cost.data(), n, budget, taken_a.data());
    const std::int16_t m_b = pickcheap::select_items_plain(cost.data(), n, budget, taken_b.data());
    ASSERT_EQ(m_a, m_b) << "round " << round;
    for (std::int32_t k = 1; k <= m_a; ++k)
      ASSERT_EQ(taken_a[static_cast<size_t>(k)], taken_b[static_cast<size_t>(k)]) << round;
  }
}

// |a * b * c| in decimal, multiplied digit by digit.
std::string decimal_product(std::int32_t a, std::int32_t b, std::int32_t c) {
  std::string digits = "1"; // least significant first
  for (const std::int64_t factor : {std::int64_t{a}, std::int64_t{b}, std::int64_t{c}}) {
    const std::int64_t m = factor < 0 ? -factor : factor;
    std::string next;
    std::int64_t carry = 0;
    for (const char d : digits) {
      const std::int64_t v = (d - '0') * m + carry;
      next.push_back(static_cast<char>('0' + v % 10));
      carry = v / 10;
    }
    for (; carry > 0; carry /= 10)
      next.push_back(static_cast<char>('0' + carry % 10));
    while (next.size() > 1 && next.back() == '0')
      next.pop_back();
    digits = next;
  }
  return digits;
}

int digits_added(const std::string& digits) {
  int sum = 0;
  for (const char d : digits)
    sum += d - '0';
  return sum;
}

TEST(DigitSum, WorkedValues) {
  struct Row {
    std::int32_t a, b, c;
    std::uint16_t sum;
  };
  const Row rows[] = {{2, 3, 4, 6},         {0, 5, 7, 0},       {1, 1, 10, 1},
                      {100, 100, 100, 1},   {970299, 1, 1, 36}, {9999999, 1, 1, 63},
                      {-2, -3, 4, 6},       {-2, 3, 1, 6},      {INT_MIN, 0, 1, 0},
                      {99999999, 1, 1, 72}, {INT_MAX, 1, 1, 46}};
  for (const Row& row : rows)
    EXPECT_EQ(digitsum::digit_sum(row.a, row.b, row.c), row.sum) << row.a << " " << row.b;
}

TEST(DigitSum, AgreesWithTheExactProductUpTo28Digits) {
  std::mt19937 random = random_source(4);
  size_t longest = 0;
  for (int round = 0; round < 20000; ++round) {
    const auto factor = [&]() {
      switch (random() % 4) {
      case 0:
        return pick<std::int32_t>(random, {0, 1, -1, INT_MIN, INT_MAX, -INT_MAX, 9999999, 10});
      case 1: return static_cast<std::int32_t>(random() % 2001) - 1000;
      default: return static_cast<std::int32_t>(random());
      }
    };
    const std::int32_t a = factor(), b = factor(), c = factor();
    const std::string product = decimal_product(a, b, c);
    longest = std::max(longest, product.size());
    ASSERT_EQ(digitsum::digit_sum(a, b, c), digits_added(product)) << a << " " << b << " " << c;
  }
  EXPECT_EQ(decimal_product(INT_MIN, INT_MIN, INT_MIN).size(),
            static_cast<size_t>(digitsum::max_digits));
  EXPECT_GE(longest, 27U); // the random factors reached the long products
}

#if DIGITSUM_128_BIT
// The way of the processors without a 128-bit integer, in pieces of nine
// digits, against the 128-bit product: every edge value in every position,
// then random factors of every size.
TEST(DigitSum, PiecesOfNineDigitsAgreeWithThe128BitProduct) {
  const std::int32_t edges[] = {0, 1, -1, 2, INT_MAX, -INT_MAX, INT_MIN, 999999999, 1000000000};
  for (const std::int32_t a : edges)
    for (const std::int32_t b : edges)
      for (const std::int32_t c : edges)
        ASSERT_EQ(digitsum::digit_sum_64(a, b, c), digitsum::digit_sum_128(a, b, c))
            << a << " " << b << " " << c;

  std::mt19937 random = random_source(5);
  for (int round = 0; round < 200000; ++round) {
    // A random width for each factor, so that products of every length occur.
    const auto factor = [&]() {
      const auto bits = static_cast<unsigned>(random() % 33);
      const auto value = static_cast<std::int32_t>(bits == 32 ? random() : random() % (1U << bits));
      return random() % 2 == 0 ? value
                               : static_cast<std::int32_t>(0U - static_cast<std::uint32_t>(value));
    };
    const std::int32_t a = factor(), b = factor(), c = factor();
    ASSERT_EQ(digitsum::digit_sum_64(a, b, c), digitsum::digit_sum_128(a, b, c))
        << a << " " << b << " " << c;
  }
}
#endif

} // namespace
