// A planted fault in what a program does before its own steps, chosen when
// it is built (FAULT): a line of its own on standard output; an old output
// file removed, which a run that fails must leave as it was; or, without
// an input file, no output file at all. The program is the task's own
// main.cpp, whose main runs after that (a test-only program: nothing else
// is built this way).
#include <cstdio>

#define main program_main
// NOLINTNEXTLINE(bugprone-suspicious-include): the program itself, run after the fault
#include "main.cpp"
#undef main

int main() {
#if FAULT == 1
  std::fputs("started\n", stdout);
  std::fflush(stdout);
#elif FAULT == 2
  std::remove(OUTPUT);
#else
  std::FILE* input = std::fopen(INPUT, "rb");
  if (input == nullptr)
    return 0;
  std::fclose(input);
#endif
  return program_main();
}
