// What the generators of random inputs share: a random source that gives
// the same numbers for a seed on every system, the ways of writing a number
// and a blank that the token rules allow, and the edges of the token syntax
// that an input outside the rules is made of. A generator mixes them, two or
// three in one input, since the faults of implementers often need two
// features at once (a long token that is not the last, a lone CR inside a
// line that is skipped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace kit {

// mt19937_64 is the same everywhere; its numbers are taken modulo a bound
// here, since the standard distributions differ between libraries.
class Random {
public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t below(std::uint64_t bound) { return bound == 0 ? 0 : engine_() % bound; }
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low) + 1));
  }
  bool percent(int chance) { return below(100) < static_cast<std::uint64_t>(chance); }
  // A place in something of the given size, 0 to size - 1.
  std::size_t index(std::size_t size) { return static_cast<std::size_t>(below(size)); }
  template <class T> const T& pick(const std::vector<T>& choices) {
    return choices[index(choices.size())];
  }

private:
  std::mt19937_64 engine_;
};

// A count that a task's limits make interesting: 0, 1, small, or the
// given ones at and around its limits, now and then.
inline std::int64_t count(Random& random, const std::vector<std::int64_t>& limits, int small) {
  if (random.percent(8))
    return random.pick(limits);
  if (random.percent(10))
    return static_cast<std::int64_t>(random.below(2));
  return random.between(2, small);
}

// A blank between tokens: mostly a space or a line end, now and then any
// byte that the token rules count as blank (a lone CR among them), or a run
// of them.
inline std::string blank(Random& random) {
  if (random.percent(70))
    return " ";
  if (random.percent(50))
    return random.percent(50) ? "\r\n" : "\n";
  // NOLINTNEXTLINE(bugprone-dynamic-static-initializers): made once, on first use
  static const std::string others = std::string("\0\x01\t\x0B\x0C\x1F\x20\r", 8);
  std::string run(1, others[random.index(others.size())]);
  if (random.percent(20))
    run += others[random.index(others.size())];
  return run;
}

// A separator of divchain's own reading, which ends at any other byte: a
// space, a line end, a tab, a VT, an FF or a lone CR.
inline std::string separator(Random& random) {
  if (random.percent(70))
    return " ";
  // NOLINTNEXTLINE(bugprone-dynamic-static-initializers): made once, on first use
  static const std::vector<std::string> others = {"\r\n", "\n", "\t", "\x0B", "\x0C", "\r"};
  return random.pick(others);
}

// value in hexadecimal as the token rules read it: after "$", "x", "X",
// "0x" or "0X", its 1 to 8 significant digits with leading zeros to a
// width near the 8-digit rule ($000000001 is 1); a negative value as its
// two's-complement pattern or with a "-" before the prefix.
inline std::string hexadecimal(Random& random, std::int64_t value) {
  static const char digits[] = "0123456789ABCDEF";
  const bool minus = value < 0 && random.percent(50);
  auto bits = static_cast<std::uint32_t>(minus ? -value : value);
  std::string text(1, digits[bits & 15]);
  for (bits >>= 4; bits != 0; bits >>= 4)
    text.insert(text.begin(), digits[bits & 15]);
  // NOLINTNEXTLINE(bugprone-dynamic-static-initializers): made once, on first use
  static const std::vector<std::size_t> widths = {1, 7, 8, 9, 10};
  // NOLINTNEXTLINE(bugprone-dynamic-static-initializers): made once, on first use
  static const std::vector<std::string> prefixes = {"$", "x", "X", "0x", "0X"};
  const std::size_t width = random.pick(widths);
  if (text.size() < width)
    text.insert(text.begin(), width - text.size(), '0');
  if (random.percent(30))
    for (char& c : text)
      c = static_cast<char>(c >= 'A' ? c - 'A' + 'a' : c);
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal
  // added to a string.
  std::string token(minus ? 1 : 0, '-');
  token.append(random.pick(prefixes));
  return token.append(text);
}

// value as an integer token: mostly plain decimal, now and then with a "+",
// with leading zeros, in hexadecimal, or padded with zeros to 30 to 40
// bytes, where a token past 32 bytes is cut and its rest read as the next
// token. With decimal_only, as divchain reads it: no hexadecimal and no cut.
inline std::string number(Random& random, std::int64_t value, bool decimal_only = false) {
  std::string plain = std::to_string(value);
  const std::string sign(value < 0 ? 1 : 0, '-');
  const std::string digits = value < 0 ? plain.substr(1) : plain;
  const bool fits = value >= INT32_MIN && value <= INT32_MAX;
  std::size_t zeros = 0;
  switch (random.below(40)) {
  case 0: return value >= 0 ? std::string(1, '+').append(plain) : plain;
  case 1: zeros = 2; break;
  case 2:
  case 3:
    if (fits && !decimal_only)
      return hexadecimal(random, value);
    return plain;
  case 4: {
    const auto width = static_cast<std::size_t>(random.between(30, 40));
    if (digits.size() >= width)
      return plain;
    zeros = width - digits.size();
    break;
  }
  default: return plain;
  }
  return std::string(sign).append(zeros, '0').append(digits);
}

// The rest of a line that a program skips: nothing, words, numbers, or a
// lone CR with more after it, which does not end the line.
inline std::string rest_of_line(Random& random) {
  if (random.percent(60))
    return "";
  return random.pick(std::vector<std::string>{" the rest of the line", " 7 8", " x\r5", "\r9 z",
                                              "\t$1F\rnot a number"});
}

// A decimal token past every range, of 11 to 32 significant digits: plain
// digits, or a value that a digit accumulator of 32 or of 64 bits wraps
// back to a small one (4294967303 is 7 in 32 bits); now and then negative.
inline std::string long_decimal(Random& random) {
  std::string digits;
  switch (random.below(4)) {
  case 0: {
    digits.assign(1, static_cast<char>('1' + random.below(9)));
    const std::int64_t more = random.between(10, 31);
    for (std::int64_t i = 0; i < more; ++i)
      digits += static_cast<char>('0' + random.below(10));
    break;
  }
  case 1: digits = std::to_string((std::uint64_t{1} << 32) + random.below(100)); break;
  default: {
    // 2^64 and a small value, added digit by digit.
    std::string sum = "18446744073709551616";
    const std::string small = std::to_string(random.below(100));
    int carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
      const std::size_t at = sum.size() - 1 - i;
      const int digit =
          sum[at] - '0' + carry + (i < small.size() ? small[small.size() - 1 - i] - '0' : 0);
      sum[at] = static_cast<char>('0' + digit % 10);
      carry = digit / 10;
    }
    digits = sum;
  }
  }
  return random.percent(30) ? "-" + digits : digits;
}

// The input made outside the rules on purpose, one way of several: a token
// at an edge of the syntax, a decimal token past every range, a byte 26,
// lines ended by a lone CR, a byte-order mark, an input that ends early, or
// another blank byte.
inline std::string outside_the_rules(Random& random, std::string input) {
  // NOLINTNEXTLINE(bugprone-dynamic-static-initializers): made once, on first use
  static const std::vector<std::string> edges = {"+7",
                                                 "-0",
                                                 "$1F",
                                                 "x1f",
                                                 "X1F",
                                                 "0x7FFFFFFF",
                                                 "0X80000000",
                                                 "$FFFFFFFF",
                                                 "-$80000000",
                                                 "$100000000",
                                                 "$0123456789",
                                                 "-x800000001",
                                                 "2147483647",
                                                 "2147483648",
                                                 "-2147483648",
                                                 "-2147483649",
                                                 "007",
                                                 std::string(30, '0') + "42",
                                                 std::string(31, '0') + "42",
                                                 "1a",
                                                 "--1",
                                                 "+-1",
                                                 "-",
                                                 "+",
                                                 "$",
                                                 "0x",
                                                 "1.5",
                                                 "1,2",
                                                 "\xC3\xA9",
                                                 "65535",
                                                 "65536",
                                                 "32767",
                                                 "32768",
                                                 "-32768"};
  // The tokens' places: maximal runs of bytes above 32.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < input.size(); ++i)
    if (static_cast<unsigned char>(input[i]) > 32 &&
        (i == 0 || static_cast<unsigned char>(input[i - 1]) <= 32))
      starts.push_back(i);
  const std::uint64_t way = random.below(7);
  switch (way) {
  case 0:
  case 1:
  case 6: {
    const std::string token = way == 6 ? long_decimal(random) : random.pick(edges);
    if (!starts.empty()) {
      const std::size_t at = starts[random.index(starts.size())];
      std::size_t end = at;
      while (end < input.size() && static_cast<unsigned char>(input[end]) > 32)
        ++end;
      input.replace(at, end - at, token);
      return input;
    }
    return token + input;
  }
  case 2: input.insert(random.index(input.size() + 1), 1, '\x1A'); return input;
  case 3: {
    std::string cr;
    for (const char c : input)
      cr += c == '\n' ? '\r' : c;
    return cr;
  }
  case 4: return "\xEF\xBB\xBF" + input;
  default: input.resize(random.index(input.size() + 1)); return input;
  }
}

} // namespace kit
