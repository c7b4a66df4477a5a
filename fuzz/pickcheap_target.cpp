// The pickcheap selection on arbitrary counts, budgets and costs: the sorted
// selection against the rescanning loops and the bubble sort.
#include "fuzz.hpp"
#include "selection.hpp"

namespace {

std::uint16_t cost[pickcheap::capacity + 1];
std::uint16_t taken_a[pickcheap::capacity + 1], taken_b[pickcheap::capacity + 1];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in{data, size};
  // The count is at most what the input can describe, as in a real file.
  const auto wanted = static_cast<std::int16_t>(in.half());
  const auto budget = static_cast<std::int16_t>(in.half());
  std::int16_t n = wanted < 2000 ? wanted : 2000;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::uint8_t b = in.byte();
    // Small costs make ties; 0xFF starts a full 16-bit cost.
    cost[i] = b == 0xFF ? in.half() : b % 16;
  }
  const std::int16_t m_a = pickcheap::select_items(cost, n, budget, taken_a);
  const std::int16_t m_b = pickcheap::select_items_plain(cost, n, budget, taken_b);
  fuzz::require(m_a == m_b, "same number taken");
  for (std::int32_t k = 1; k <= m_a; ++k)
    fuzz::require(taken_a[k] == taken_b[k], "same positions taken");
  return 0;
}
