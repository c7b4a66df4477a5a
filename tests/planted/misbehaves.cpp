// A program that misbehaves as a judge's limits must catch, chosen when it
// is built (MISBEHAVIOUR): one that runs for ever, one that crashes on a
// write through a null pointer, one that writes its output file without
// end, and one that takes memory (up to 1 GiB, which it holds for 5 s
// before it ends quietly). The runner must stop each and name why.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main() {
#if MISBEHAVIOUR == 1
  volatile unsigned long spins = 0;
  for (;;)
    spins = spins + 1UL;
#elif MISBEHAVIOUR == 2
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
#elif MISBEHAVIOUR == 4
  constexpr std::size_t step = 1 << 20;
  for (std::size_t taken = 0; taken < std::size_t{1} << 30; taken += step) {
    void* block = std::malloc(step);
    if (block == nullptr)
      return 3;
    std::memset(block, 1, step);
  }
  std::this_thread::sleep_for(std::chrono::seconds(5));
  return 0;
#else
  std::FILE* out = std::fopen(OUTPUT, "wb");
  for (;;)
    if (out == nullptr || std::fputs("flood\r\n", out) < 0)
      return 3;
#endif
}
