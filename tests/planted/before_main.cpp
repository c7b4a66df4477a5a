// A planted fault in what a program does before its own steps, chosen when
// it is built (FAULT): a line of its own on standard output; an old output
// file removed, which a run that fails must leave as it was; without an
// input file, no output file at all; or a count above 10000 refused with
// exit status 3, as a table of 10000 entries would have it. The program is the task's own
// main.cpp, whose main runs after that (a test-only program: nothing else
// is built this way).
#include <cstdio>
#include <cstdlib>

#define main program_main
// NOLINTNEXTLINE(bugprone-suspicious-include): the program itself, run after the fault
#include "main.cpp"
#undef main

int main() {
#if FAULT == 1
  (void)std::fputs("started\n", stdout);
  (void)std::fflush(stdout);
#elif FAULT == 2
  (void)std::remove(OUTPUT);
#elif FAULT == 3
  std::FILE* input = std::fopen(INPUT, "rb");
  if (input == nullptr)
    return 0;
  (void)std::fclose(input);
#else
  char start[32] = {};
  if (std::FILE* input = std::fopen(INPUT, "rb")) {
    (void)std::fread(start, 1, sizeof start - 1, input);
    (void)std::fclose(input);
  }
  if (std::strtol(start, nullptr, 10) > 10000)
    return 3;
#endif
  return program_main();
}
