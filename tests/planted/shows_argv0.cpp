// Writes its argv[0] and a line end to standard output: what the runner's
// process starter gave it.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("%s\n", argc > 0 ? argv[0] : "(none)");
  return 0;
}
