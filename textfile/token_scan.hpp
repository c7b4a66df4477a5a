// The common tokens of a run of numbers, read 64 bytes at a time: the
// loop is written once, here, and compiled by the file of the processor
// family that the build targets (token_scan_x86.cpp, token_scan_arm64.cpp,
// or token_scan_plain.cpp for every other), each with the way its
// processor sorts 64 bytes into digits, signs and blanks. read_integers
// takes the widest; the tests run every one.
#pragma once

#include "digits.hpp"
#include "textfile.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace textfile {

// The bytes that one step looks at.
inline constexpr std::size_t window = 64;
static_assert(window + 16 <= input_slack, "sixteen bytes are read from any byte of a window");

// What the bytes of a window are: bit i stands for byte i.
struct ByteClasses {
  std::uint64_t digits; // '0' to '9'
  std::uint64_t minus;  // '-'
  std::uint64_t blanks; // 0 to 32 but for 26
};

// The most tokens that a window holds whole, each with the blank that ends
// it: 32 of one digit.
inline constexpr std::size_t window_tokens = window / 2;

// Reads tokens as read_integer does, from where the input stands, for as
// long as the next window holds one or more whole tokens of 1 to 10
// decimal digits with a value in range, with or without a "-" before
// them, each followed by a blank, and nothing else but blanks before the
// last of them; and while at least window_tokens are still to be read, so
// that a window never holds more than count. Keeps the low 16 bits of
// each in values (where store is true) and returns how many it read; where
// reading stands is stored, and every other token, with what the bytes
// after a window hold, is left to read_integer. It never reads the file:
// the byte past the filled part of the buffer is none of the three
// classes, so no window reaches past it.
template <ByteClasses (*classes)(const unsigned char*), bool store>
[[gnu::always_inline]] inline std::size_t scan_windows(InputFile& in, std::uint16_t* values,
                                                       std::size_t count) {
  const unsigned char* p = in.buffer + in.next;
  std::size_t i = 0;
  while (count - i >= window_tokens) {
    const ByteClasses c = classes(p);
    // The first digit of each run of digits.
    const std::uint64_t starts = c.digits & ~(c.digits << 1);
    // The window ends at its first byte that is of no class, or a "-" that
    // is not alone before a run of digits; seen is all ones where there is
    // none.
    std::uint64_t other = ~(c.digits | c.minus | c.blanks);
    if (c.minus != 0)
      other |= c.minus & ~((starts >> 1) & ~((c.digits | c.minus) << 1));
    const std::uint64_t seen = (other & (0U - other)) - 1;
    // A run's last digit, where a blank follows it in the window; a run
    // that starts after the last of them is left for the next window.
    std::uint64_t ends = c.digits & ((c.blanks & seen) >> 1);
    if (ends == 0)
      break;
    const auto last = static_cast<int>(std::bit_width(ends)) - 1;
    std::uint64_t firsts = starts & ((std::uint64_t{2} << last) - 1);
    // The tokens of the window, with or without a sign to look for: most
    // windows have none. Returns false at a long token, which it leaves to
    // read_integer.
    const auto tokens = [&](auto with_signs) {
      const std::uint64_t negatives = c.minus << 1;
      do {
        // Neither is 0, so their lowest set bits are defined.
        const int first = __builtin_ctzll(firsts);
        const int more = __builtin_ctzll(ends) - first; // the token's length less 1
        std::uint32_t magnitude = 0;
        if (more <= 3) {
          magnitude = digits::short_value_of(digits::digit_lanes(p + first),
                                             static_cast<std::size_t>(more) + 1);
        } else {
          const std::size_t length = static_cast<std::size_t>(more) + 1;
          const bool negative = ((negatives >> first) & 1U) != 0;
          if (length <= 7) {
            magnitude = static_cast<std::uint32_t>(
                digits::value_of(digits::digit_lanes(p + first), length));
          } else if (length > 10 ||
                     !digits::long_magnitude(p + first, length, negative, magnitude)) {
            // Leading zeros or a value out of range: read_integer's.
            in.next = static_cast<std::size_t>(p + first - (negative ? 1 : 0) - in.buffer);
            return false;
          }
        }
        if constexpr (with_signs) {
          const auto sign =
              static_cast<std::uint32_t>(0U - ((negatives >> first) & 1U)); // all ones for a "-"
          magnitude = (magnitude ^ sign) - sign;
        }
        if constexpr (store)
          values[i] = static_cast<std::uint16_t>(magnitude);
        ++i;
        firsts &= firsts - 1;
        ends &= ends - 1;
      } while (firsts != 0);
      return true;
    };
    if (firsts == ends && c.minus == 0) {
      // Every token of the window has one digit: its value is that byte.
      do {
        if constexpr (store)
          values[i] = static_cast<std::uint16_t>(p[__builtin_ctzll(ends)] - 48U);
        ++i;
        ends &= ends - 1;
      } while (ends != 0);
    } else if (!(c.minus != 0 ? tokens(std::true_type{}) : tokens(std::false_type{}))) {
      return i;
    }
    p += last + 1;
  }
  in.next = static_cast<std::size_t>(p - in.buffer);
  return i;
}

// scan_windows with the given classes, storing the values or not.
template <ByteClasses (*classes)(const unsigned char*)>
[[gnu::always_inline]] inline std::size_t scan_with(InputFile& in, std::uint16_t* values,
                                                    std::size_t count) {
  if (values == nullptr)
    return scan_windows<classes, false>(in, values, count);
  return scan_windows<classes, true>(in, values, count);
}

// The classes of the window from p on, eight bytes at a time in a 64-bit
// number, for any processor.
[[gnu::always_inline]] inline ByteClasses plain_classes(const unsigned char* p) {
  using digits::each_byte;
  // The top bit of each lane where a lane is 0: no carry from lane to lane.
  const auto zero = [](std::uint64_t lanes) {
    return ~(((lanes & each_byte(0x7F)) + each_byte(0x7F)) | lanes) & each_byte(0x80);
  };
  // One bit a lane, the lowest lane's lowest, from the top bits of the lanes.
  const auto lane_bits = [](std::uint64_t tops) {
    return ((tops >> 7) * 0x0102040810204080ULL) >> 56;
  };
  ByteClasses c{0, 0, 0};
  for (std::size_t eighth = 0; eighth < window / 8; ++eighth) {
    const std::uint64_t bytes = digits::eight_bytes(p + 8 * eighth);
    const std::uint64_t lanes = bytes ^ each_byte('0');
    const std::uint64_t digit =
        ~(((lanes & each_byte(0x7F)) + each_byte(0x76)) | lanes) & each_byte(0x80);
    const std::uint64_t above_blank = ((bytes & each_byte(0x7F)) + each_byte(0x7F - 32)) | bytes;
    const std::uint64_t blank = ~above_blank & ~zero(bytes ^ each_byte(26)) & each_byte(0x80);
    c.digits |= lane_bits(digit) << (8 * eighth);
    c.minus |= lane_bits(zero(bytes ^ each_byte('-'))) << (8 * eighth);
    c.blanks |= lane_bits(blank) << (8 * eighth);
  }
  return c;
}

// The classes of a window from those of each sixteen bytes of it, for a
// vector unit of 128 bits.
template <ByteClasses (*sixteen)(const unsigned char*)>
[[gnu::always_inline]] inline ByteClasses classes_by_sixteen(const unsigned char* p) {
  ByteClasses c{0, 0, 0};
  for (std::size_t part = 0; part < window / 16; ++part) {
    const ByteClasses bits = sixteen(p + 16 * part);
    c.digits |= bits.digits << (16 * part);
    c.minus |= bits.minus << (16 * part);
    c.blanks |= bits.blanks << (16 * part);
  }
  return c;
}

using TokenScanner = std::size_t (*)(InputFile& in, std::uint16_t* values, std::size_t count);

// One instance of scan_windows, compiled for one instruction set.
struct TokenScan {
  const char* name; // the instruction set, as "sse2" or "neon"
  TokenScanner function;
};

inline constexpr int max_token_scans = 2;

// Fills scans with the instances of scan_windows that the build compiled,
// widest first, and returns how many there are.
int token_scans(TokenScan (&scans)[max_token_scans]);

// The widest instance: the one read_integers takes.
std::size_t scan_tokens(InputFile& in, std::uint16_t* values, std::size_t count);

// read_integers with the given scan.
std::size_t read_integers_with(TokenScanner scan, TextFiles& files, std::uint16_t* values,
                               std::size_t count);

} // namespace textfile
