// divchain: the longest divisibility chain among the integers of "Chain.in".
//
// Reads a count and that many integers, finds a longest sequence of positions
// in which each value is a multiple of the one before, and writes its length
// and 1-based positions to "Chain.out". It reports nothing and always exits
// with status 0: input it cannot read ends the reading, and an output file it
// cannot create makes every write a no-op.
#include "chain_search.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

std::int32_t values[divchain::capacity];
std::int16_t tail_len[divchain::capacity];
std::int16_t next_pos[divchain::capacity];

bool is_separator(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one integer: separators, an optional sign, then decimal digits up to
// the first byte that is no digit, which stays unread. Returns false, leaving
// value alone, at the end of the input or for a token that is no integer or
// lies outside the signed 32-bit range.
bool read_integer(std::FILE* in, std::int32_t& value) {
  int c = std::getc(in);
  while (is_separator(c))
    c = std::getc(in);
  const bool negative = c == '-';
  if (c == '+' || c == '-')
    c = std::getc(in);
  if (c < '0' || c > '9')
    return false; // also the end of the input, and a byte 26, which ends it too
  const std::uint32_t limit = negative ? 2147483648U : 2147483647U;
  std::uint32_t magnitude = 0;
  for (; c >= '0' && c <= '9'; c = std::getc(in)) {
    const auto digit = static_cast<std::uint32_t>(c - '0');
    if (magnitude > (limit - digit) / 10)
      return false;
    magnitude = magnitude * 10 + digit;
  }
  if (c != EOF)
    (void)std::ungetc(c, in); // one byte pushed back always fits
  value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
  return true;
}

} // namespace

int main() {
  std::FILE* in = std::fopen("Chain.in", "rb");
  std::FILE* out = std::fopen("Chain.out", "wb"); // exists, empty, from here on

  // The tables are cleared whole, whatever the count: their storage is
  // reserved for the whole run, so the run's memory does not depend on the input.
  std::fill(std::begin(values), std::end(values), 0);
  std::fill(std::begin(tail_len), std::end(tail_len), std::int16_t{0});
  std::fill(std::begin(next_pos), std::end(next_pos), std::int16_t{0});

  std::int32_t count = 0;
  if (in != nullptr && read_integer(in, count)) {
    // Values are read until count of them are in, the input ends or a token
    // is no integer; the values read so far are the input of the search.
    const std::int32_t wanted = count < divchain::capacity ? count : divchain::capacity;
    std::int32_t read = 0;
    while (read < wanted && read_integer(in, values[read]))
      ++read;

    std::int32_t best_tail = 0;
    std::int32_t best_start = 0;
    divchain::search_chains(values, read, tail_len, next_pos, best_tail, best_start);

    // Write failures are not reported: the program has no error messages.
    if (out != nullptr) {
      (void)std::fprintf(out, "%d\r\n", best_tail > 0 ? best_tail + 1 : 0);
      (void)std::fflush(out);
      std::int32_t k = best_start;
      for (std::int32_t n = 0; best_tail > 0 && n <= best_tail; ++n) {
        (void)std::fprintf(out, "%d ", k + 1);
        k = next_pos[k];
      }
    }
  }

  if (out != nullptr)
    (void)std::fclose(out);
  if (in != nullptr)
    (void)std::fclose(in);
  return 0;
}
