// A planted fault: a program that forgets the CR of its line ends. It runs
// the real program (PROGRAM) in the same folder, then takes every CR out of
// its output file (OUTPUT), and exits as the program did.
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(PROGRAM, PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::ifstream in(OUTPUT, std::ios::binary);
  if (in) {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string without;
    for (const char c : bytes)
      if (c != '\r')
        without += c;
    std::ofstream(OUTPUT, std::ios::binary | std::ios::trunc) << without;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
