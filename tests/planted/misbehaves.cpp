// A program that misbehaves as a judge's limits must catch, chosen when it
// is built (MISBEHAVIOUR): one that runs for ever, one that crashes on a
// write through a null pointer, and one that writes its output file
// without end. The runner must stop each and name why.
#include <cstdio>

int main() {
#if MISBEHAVIOUR == 1
  volatile unsigned long spins = 0;
  for (;;)
    spins = spins + 1UL;
#elif MISBEHAVIOUR == 2
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
#else
  std::FILE* out = std::fopen(OUTPUT, "wb");
  for (;;)
    if (out == nullptr || std::fputs("flood\r\n", out) < 0)
      return 3;
#endif
}
