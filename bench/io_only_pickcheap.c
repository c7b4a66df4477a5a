/* pickcheap's file operations and nothing else: reads "olymp.in" in
   4096-byte reads up to its end, as pickcheap reads it, then writes the
   answer, which it is handed ready-made in "olymp.answer", to "olymp.out"
   in 128-byte blocks. It neither parses nor computes nor checks, so a
   program's time above this one's is the time of its own work. Linked
   statically, as the programs are. */
#include <fcntl.h>
#include <unistd.h>

enum { block = 128 };

static unsigned char input[4096];
static unsigned char answer[1 << 18]; /* the longest answer, N = 32767, fits */

int main(void) {
  int in = open("olymp.in", O_RDONLY);
  while (read(in, input, sizeof input) == (ssize_t)sizeof input)
    ;
  int given = open("olymp.answer", O_RDONLY);
  ssize_t length = read(given, answer, sizeof answer);
  (void)close(given);
  int out = open("olymp.out", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ssize_t at = 0;
  for (; length - at > block; at += block)
    (void)write(out, answer + at, block);
  (void)write(out, answer + at, (size_t)(length - at));
  return close(out) != 0;
}
