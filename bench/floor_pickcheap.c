/* The floor of pickcheap's own I/O: reads "olymp.in" in 4096-byte reads,
   takes the same items with the least work (one counting pass over the
   16-bit costs), and writes the same answer to "olymp.out" in 128-byte
   blocks. It checks nothing: input is assumed well formed. Linked
   statically, as the programs are. */
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

enum { capacity = 32767, costs = 65536, block = 128 };

static unsigned char input[4096];
static ssize_t filled, next;
static int in;
static uint16_t cost[capacity + 1];
static uint16_t items_of_cost[costs];
static unsigned char output[block];
static int used, out;

static int byte(void) {
  if (next == filled) {
    filled = read(in, input, sizeof input);
    next = 0;
    if (filled <= 0)
      return -1;
  }
  return input[next++];
}

static int32_t number(void) {
  int c = byte();
  while (c >= 0 && c <= ' ')
    c = byte();
  int negative = c == '-';
  if (negative)
    c = byte();
  int32_t value = 0;
  for (; c >= '0' && c <= '9'; c = byte())
    value = value * 10 + (c - '0');
  if (c >= 0)
    --next; /* the blank after the number stays unread */
  return negative ? -value : value;
}

static void put(unsigned char c) {
  output[used++] = c;
  if (used == block) {
    (void)write(out, output, block);
    used = 0;
  }
}

static void put_number(int32_t value) {
  unsigned char digits[11];
  int first = sizeof digits;
  do {
    digits[--first] = (unsigned char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (first < (int)sizeof digits)
    put(digits[first++]);
}

int main(void) {
  in = open("olymp.in", O_RDONLY);
  int32_t n = (int16_t)number();
  int32_t left = (int16_t)number();
  for (int c = byte(); c >= 0 && c != '\n'; c = byte()) /* the rest of the line */
    ;
  for (int32_t i = 1; i <= n; ++i) {
    cost[i] = (uint16_t)number();
    ++items_of_cost[cost[i]];
  }
  int32_t last_cost = costs, last_count = 0, taken = 0;
  for (int32_t c = 0; c < costs && left >= 0; ++c) {
    int32_t count = items_of_cost[c];
    int32_t fit = c == 0 || left / c > count ? count : left / c;
    left -= fit * c;
    taken += fit;
    if (fit < count) {
      last_cost = c;
      last_count = fit;
      break;
    }
  }
  if (left < 0)
    last_cost = 0, taken = 0;
  out = open("olymp.out", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  put_number(taken);
  put('\r');
  put('\n');
  for (int32_t i = 1, written = 0; i <= n; ++i) {
    if (cost[i] < last_cost || (cost[i] == last_cost && last_count-- > 0)) {
      if (written++ > 0)
        put(' ');
      put_number(i);
    }
  }
  (void)write(out, output, (size_t)used);
  return close(out) != 0;
}
