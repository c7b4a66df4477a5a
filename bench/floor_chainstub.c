/* The floor of a small chainstub run: the same file operations and nothing
   else. Opens and reads "chain.in", creates "chain.out", writes "0", closes.
   Linked statically, as the programs are. */
#include <fcntl.h>
#include <unistd.h>

int main(void) {
  char buffer[4096];
  int in = open("chain.in", O_RDONLY);
  if (in < 0 || read(in, buffer, sizeof buffer) < 0)
    return 1;
  int out = open("chain.out", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || write(out, "0", 1) != 1 || close(out) != 0)
    return 1;
  return 0;
}
