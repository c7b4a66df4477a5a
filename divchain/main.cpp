// divchain: the longest divisibility chain among the integers of "Chain.in".
//
// Reads a count and that many integers, finds a longest sequence of positions
// in which each value is a multiple of the one before, and writes its length
// and 1-based positions to "Chain.out". It reports nothing and always exits
// with status 0: input it cannot read ends the reading, and an output file it
// cannot create makes every write a no-op. Its files go through the text-file
// layer's system calls, with buffers of its own: the layer's reader and
// writer record the first failure and end the program with a report and
// status 1, which divchain must never do, and its tokenizer takes a token
// that is not an integer for a failure, where divchain's values simply end.
#include "chain_search.hpp"
#include "system.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

using textfile::Handle;
using textfile::no_handle;
using textfile::system_calls;

std::int32_t values[divchain::capacity];
std::int16_t tail_len[divchain::capacity];
std::int16_t next_pos[divchain::capacity];

// The files, with storage of their own for the whole run: the program needs
// no heap, so a memory limit either keeps it from starting or lets it answer.
constexpr int end_of_input = -1;
struct Input {
  Handle file = no_handle;
  std::size_t next = 0, filled = 0;
  bool ended = false; // at the end of the file, or after a read that failed
  unsigned char buffer[4096];
};
struct Output {
  Handle file = no_handle;
  bool failed = false; // after a write that failed nothing more is written
  std::size_t used = 0;
  unsigned char buffer[4096];
};
Input in;
Output out;

// The next input byte, or end_of_input.
int peek() {
  if (in.next == in.filled) {
    std::size_t n = 0;
    if (in.ended || system_calls.read(in.file, in.buffer, sizeof in.buffer, n).code != 0 ||
        n == 0) {
      in.ended = true;
      return end_of_input;
    }
    in.next = 0;
    in.filled = n;
  }
  return in.buffer[in.next];
}

int take() {
  const int c = peek();
  if (c != end_of_input)
    ++in.next;
  return c;
}

// Writes what the output buffer holds.
void flush() {
  for (std::size_t done = 0; !out.failed && done < out.used;) {
    std::size_t n = 0;
    out.failed =
        system_calls.write(out.file, out.buffer + done, out.used - done, n).code != 0 || n == 0;
    done += n;
  }
  out.used = 0;
}

// Writes value in decimal, then the text after it.
void write_number(std::int32_t value, const char* after) {
  char text[16];
  std::size_t length = 0;
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::uint32_t m = value < 0 ? 0U - bits : bits; length == 0 || m != 0; m /= 10)
    text[length++] = static_cast<char>('0' + m % 10);
  if (value < 0)
    text[length++] = '-';
  while (length > 0 || *after != '\0') {
    if (out.used == sizeof out.buffer)
      flush();
    out.buffer[out.used++] = static_cast<unsigned char>(length > 0 ? text[--length] : *after++);
  }
}

bool is_separator(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one integer: separators, an optional sign, then decimal digits up to
// the first byte that is no digit, which stays unread. Returns false, leaving
// value alone, at the end of the input or for a token that is no integer or
// lies outside the signed 32-bit range.
bool read_integer(std::int32_t& value) {
  while (is_separator(peek()))
    take();
  const bool negative = peek() == '-';
  if (peek() == '+' || peek() == '-')
    take();
  int c = peek();
  if (c < '0' || c > '9')
    return false; // also the end of the input, and a byte 26, which ends it too
  const std::uint32_t limit = negative ? 2147483648U : 2147483647U;
  std::uint32_t magnitude = 0;
  for (; c >= '0' && c <= '9'; c = peek()) {
    const auto digit = static_cast<std::uint32_t>(c - '0');
    if (magnitude > (limit - digit) / 10)
      return false;
    magnitude = magnitude * 10 + digit;
    take();
  }
  value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
  return true;
}

} // namespace

int main() {
  const bool readable = system_calls.open_input("Chain.in", in.file).code == 0;
  bool disk = true;
  // Exists, empty, from here on.
  const bool writable = system_calls.create_output("Chain.out", out.file, disk).code == 0;

  // The tables are cleared whole, whatever the count: their storage is
  // reserved for the whole run, so the run's memory does not depend on the input.
  std::fill(std::begin(values), std::end(values), 0);
  std::fill(std::begin(tail_len), std::end(tail_len), std::int16_t{0});
  std::fill(std::begin(next_pos), std::end(next_pos), std::int16_t{0});

  std::int32_t count = 0;
  if (readable && read_integer(count)) {
    // Values are read until count of them are in, the input ends or a token
    // is no integer; the values read so far are the input of the search.
    const std::int32_t wanted = count < divchain::capacity ? count : divchain::capacity;
    std::int32_t read = 0;
    while (read < wanted && read_integer(values[read]))
      ++read;

    std::int32_t best_tail = 0;
    std::int32_t best_start = 0;
    divchain::search_chains(values, read, tail_len, next_pos, best_tail, best_start);

    // Write failures are not reported: the program has no error messages.
    if (writable) {
      write_number(best_tail > 0 ? best_tail + 1 : 0, "\r\n");
      flush();
      std::int32_t k = best_start;
      for (std::int32_t n = 0; best_tail > 0 && n <= best_tail; ++n) {
        write_number(k + 1, " ");
        k = next_pos[k];
      }
      flush();
    }
  }

  if (writable)
    (void)system_calls.close(out.file);
  if (readable)
    (void)system_calls.close(in.file);
  return 0;
}
