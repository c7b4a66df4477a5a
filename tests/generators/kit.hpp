// What the generators of random inputs share: a random source that gives
// the same numbers for a seed on every system, and the edges of the token
// syntax that an input outside the rules is made of.
#pragma once

#include <cstddef>
#include <cstdint>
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
// byte that the rules count as blank.
inline std::string blank(Random& random) {
  if (random.percent(70))
    return " ";
  if (random.percent(50))
    return random.percent(50) ? "\r\n" : "\n";
  static const std::string others = std::string("\0\x01\t\x0B\x0C\x1F\x20", 7);
  const char c = others[random.index(others.size())];
  return std::string(1, c);
}

// The input made outside the rules on purpose, one way of several: a token
// at an edge of the syntax, a byte 26, lines ended by a lone CR, a byte-order
// mark, an input that ends early, or another blank byte.
inline std::string outside_the_rules(Random& random, std::string input) {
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
  switch (random.below(6)) {
  case 0:
  case 1:
    if (!starts.empty()) {
      const std::size_t at = starts[random.index(starts.size())];
      std::size_t end = at;
      while (end < input.size() && static_cast<unsigned char>(input[end]) > 32)
        ++end;
      input.replace(at, end - at, random.pick(edges));
      return input;
    }
    return random.pick(edges) + input;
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
