// The rules of the tasks' inputs (kit/rules/): the first rule an input
// breaks, with its place, on inputs made by hand; and on the generators'
// inputs, the same verdict as the rules written plainly here, apart from
// the kit's reading of them, whether the input is read from memory or a
// byte at a time. With --valid, every input drawn is within the rules.
#include "draw.hpp"
#include "generator_table.hpp"
#include "program_table.hpp"
#include "reading.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// ---- The rules, written plainly -------------------------------------------

// A token of the text-file layer as an integer: a sign, then decimal digits
// of a 32-bit value, or hexadecimal digits (at most 8 significant ones)
// after $, x, X, 0x or 0X, as a 32-bit pattern.
bool plain_integer(const std::string& token, std::int64_t& value) {
  const bool minus = token[0] == '-';
  std::string rest = token[0] == '+' || token[0] == '-' ? token.substr(1) : token;
  std::string digits;
  for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
    if (rest.rfind(prefix, 0) == 0) {
      digits = rest.substr(std::strlen(prefix));
      if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
      digits.erase(0, digits.find_first_not_of('0'));
      if (digits.size() > 8)
        return false;
      const auto pattern =
          static_cast<std::uint32_t>(digits.empty() ? 0 : std::stoul(digits, nullptr, 16));
      value = static_cast<std::int32_t>(minus ? 0U - pattern : pattern);
      return true;
    }
  }
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos)
    return false;
  rest.erase(0, std::min(rest.find_first_not_of('0'), rest.size() - 1));
  if (rest.size() > 10)
    return false;
  value = std::stoll(rest) * (minus ? -1 : 1);
  return value >= INT32_MIN && value <= INT32_MAX;
}

// The input as the text-file layer reads it: up to byte 26, tokens of at
// most 32 bytes between bytes 0 to 32, and the rest of a line skipped.
struct Plain {
  std::string input;
  std::size_t at = 0;
  explicit Plain(const std::string& bytes) : input(bytes.substr(0, bytes.find('\x1A'))) {}
  std::optional<std::string> token() {
    while (at < input.size() && static_cast<unsigned char>(input[at]) <= 32)
      ++at;
    if (at == input.size())
      return std::nullopt;
    const std::size_t start = at;
    while (at < input.size() && static_cast<unsigned char>(input[at]) > 32 && at - start < 32)
      ++at;
    return input.substr(start, at - start);
  }
  // The integer of the next token: 0 for none, nothing for no integer.
  std::optional<std::int64_t> integer() {
    const std::optional<std::string> text = token();
    std::int64_t value = 0;
    if (text && !plain_integer(*text, value))
      return std::nullopt;
    return value;
  }
  void skip_line() {
    const std::size_t end = input.find('\n', at);
    at = end == std::string::npos ? input.size() : end + 1;
  }
};

bool plain_pickcheap(const std::string& bytes) {
  Plain in(bytes);
  const auto n = in.integer();
  if (!n || *n < 1 || *n > 10000)
    return false;
  const auto k = in.integer();
  if (!k || *k < -32768 || *k > 32767)
    return false;
  in.skip_line();
  for (std::int64_t i = 0; i < *n; ++i) {
    const auto cost = in.integer();
    if (!cost || *cost < 0 || *cost > 10000)
      return false;
  }
  return true;
}

bool plain_digitsum(const std::string& bytes) {
  Plain in(bytes);
  std::int64_t factors[3];
  for (std::int64_t& f : factors) {
    const auto value = in.integer();
    if (!value)
      return false;
    f = *value;
  }
  if (factors[0] == 0 || factors[1] == 0 || factors[2] == 0)
    return true;
  // Each partial product is at most the whole one in size.
  const std::int64_t first = factors[0];
  const std::int64_t two = first * factors[1]; // below 2^63
  if (std::abs(two) > 9999999)
    return false;
  const std::int64_t all = two * factors[2];
  return all >= 0 && all <= 9999999;
}

bool plain_chainstub(const std::string& bytes) {
  Plain in(bytes);
  const auto count = in.integer();
  if (!count || (static_cast<std::uint32_t>(*count) & 0xFFFF) > 10000)
    return false;
  in.skip_line();
  for (std::uint32_t i = 0; i < (static_cast<std::uint32_t>(*count) & 0xFFFF); ++i)
    if (!in.integer())
      return false;
  return true;
}

// divchain's reading: up to byte 26, values of a sign and digits separated
// by space, tab, LF, VT, FF or CR.
bool plain_divchain(const std::string& bytes) {
  const std::string input = bytes.substr(0, bytes.find('\x1A'));
  const auto separator = [](char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != 0; };
  std::size_t at = 0;
  const auto value = [&]() -> std::optional<std::int64_t> {
    while (at < input.size() && separator(input[at]))
      ++at;
    const std::size_t start = at;
    if (at < input.size() && (input[at] == '+' || input[at] == '-'))
      ++at;
    const std::size_t digits_start = at;
    while (at < input.size() && input[at] >= '0' && input[at] <= '9')
      ++at;
    if (at == digits_start)
      return std::nullopt;
    std::string digits = input.substr(digits_start, at - digits_start);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 10)
      return INT64_MAX;
    return std::stoll(digits) * (input[start] == '-' ? -1 : 1);
  };
  const auto count = value();
  if (!count || *count < INT32_MIN || *count > 10000)
    return false;
  bool minus_one = false;
  for (std::int64_t i = 0; i < *count; ++i) {
    if (at < input.size() && !separator(input[at]))
      return false;
    const auto v = value();
    if (!v || *v < INT32_MIN || *v > INT32_MAX || (*v == 0 && i + 1 < *count) ||
        (*v == INT32_MIN && minus_one))
      return false;
    minus_one = minus_one || *v == -1;
  }
  return true;
}

bool plain_within(const std::string& task, const std::string& input) {
  if (task == "pickcheap")
    return plain_pickcheap(input);
  if (task == "digitsum")
    return plain_digitsum(input);
  if (task == "chainstub")
    return plain_chainstub(input);
  if (task == "divchain")
    return plain_divchain(input);
  ADD_FAILURE() << "no plain rules of " << task;
  return false;
}

// ---- The kit's rules --------------------------------------------------------

const kit::Generator& task_of(const std::string& name) {
  for (const kit::Generator& g : kit::generator_table)
    if (name == g.name)
      return g;
  throw std::runtime_error("no task " + name);
}

// The first broken rule as "LINE:COLUMN (OFFSET): RULE", or "" for none.
std::string verdict(const kit::Generator& task, const std::string& input) {
  kit::Reader reader(input);
  const std::optional<kit::BrokenRule> broken = task.rules(reader);
  if (!broken)
    return "";
  return std::to_string(broken->line) + ":" + std::to_string(broken->column) + " (" +
         std::to_string(broken->offset) + "): " + broken->rule;
}

// The same, read a byte at a time from a source, as a file is read.
std::string verdict_a_byte_at_a_time(const kit::Generator& task, const std::string& input) {
  struct Source {
    const std::string* bytes;
    std::size_t at = 0;
  } source{&input};
  kit::Reader reader(
      [](void* from, char* into, std::size_t) -> std::size_t {
        auto& s = *static_cast<Source*>(from);
        if (s.at == s.bytes->size())
          return 0;
        *into = (*s.bytes)[s.at++];
        return 1;
      },
      &source);
  const std::optional<kit::BrokenRule> broken = task.rules(reader);
  if (!broken)
    return "";
  return std::to_string(broken->line) + ":" + std::to_string(broken->column) + " (" +
         std::to_string(broken->offset) + "): " + broken->rule;
}

// Each rule of each task, broken at its place, and inputs at the edges of
// the rules that are within them.
TEST(Rules, NameTheFirstRuleBrokenAndItsPlace) {
  const struct {
    const char* task;
    std::string input;
    std::string said; // "" for within the rules
  } rows[] = {
      {"pickcheap", "5 10\r\n4 2 7 2 9", ""},
      {"pickcheap", "3 9\r\n4 5", ""}, // fewer costs than N: the third reads as 0
      {"pickcheap", "1 -32768\n10000 and text", ""},
      {"pickcheap", "",
       "1:1 (0): the input ends before the item count N, which is then 0, below 1"},
      {"pickcheap", "0 5\n", "1:1 (0): the item count N, 0, is below 1"},
      {"pickcheap", "10001 5\n", "1:1 (0): the item count N, 10001, is above 10000"},
      {"pickcheap", "2 32768\n1 1", "1:3 (2): the budget K, 32768, is outside -32768 to 32767"},
      {"pickcheap", "3 9 skipped 1x\n1\n 10001 2", "3:2 (18): cost 2, 10001, is above 10000"},
      {"pickcheap", "2 9\n-1 2", "2:1 (4): cost 1, -1, is below 0"},
      {"pickcheap", "3 9\n1 12a 3", "2:3 (6): cost 2, `12a`, is not an integer"},
      {"pickcheap",
       "\xEF\xBB\xBF"
       "1 1\n1",
       "1:1 (0): the item count N, `\\xEF\\xBB\\xBF1`, is not an integer"},
      {"pickcheap", "1 1\n$123456789",
       "2:1 (4): cost 1, `$123456789`, has more than 8 significant hexadecimal digits"},
      {"pickcheap", "1 1\n$000000001", ""},
      {"pickcheap", "1 1\n2147483648",
       "2:1 (4): cost 1, `2147483648`, is outside -2147483648 to 2147483647"},
      {"pickcheap", "2 1\n" + std::string(32, '0') + "7", ""}, // cut: 0, then 7
      {"pickcheap",
       "2 1\n1\x1A"
       "x",
       ""}, // byte 26 ends the input
      {"digitsum", "2 3 4", ""},
      {"digitsum", "9999999 1 1\r\nx", ""},
      {"digitsum", "-1 -1 0", ""},
      {"digitsum", "", ""},
      {"digitsum", "1 2\n 3x 1", "2:2 (5): factor 3, `3x`, is not an integer"},
      {"digitsum", "3 -2 1", "1:1 (0): the product -6 is below 0"},
      {"digitsum", "10000 10000 1", "1:1 (0): the product 100000000 has more than 7 digits"},
      {"digitsum", "-2147483648 -2147483648 -2147483648",
       "1:1 (0): the product -9903520314283042199192993792 is below 0"},
      {"chainstub", "3\r\n1 2 3", ""},
      {"chainstub", "65536\n", ""},   // no value: 0 in its low 16 bits
      {"chainstub", "5\n1 2", ""},    // the missing values read as 0
      {"chainstub", "1 x\n1 zz", ""}, // the rest of the count's line is skipped
      {"chainstub", "10001\n", "1:1 (0): the count 10001 is above 10000"},
      {"chainstub", "-1\n", "1:1 (0): the count -1, 65535 in its low 16 bits, is above 10000"},
      {"chainstub", "2\n1\n\n 0x", "4:2 (6): value 2, `0x`, is not an integer"},
      {"divchain", "5 1 2 3 4 6", ""},
      {"divchain", "1 0", ""},      // the last value may be 0
      {"divchain", "-4", ""},       // a count below 2 reads no value
      {"divchain", "2 1 2abc", ""}, // nothing after the last value is read
      {"divchain", "2\t+1\v-2\f", ""},
      {"divchain", "", "1:1 (0): the input holds no count"},
      {"divchain", "x5", "1:1 (0): the count, `x5`, is not an integer"},
      {"divchain", "10001\n", "1:1 (0): the count 10001 is above 10000"},
      {"divchain", "2147483648 1",
       "1:1 (0): the count, `2147483648`, is outside -2147483648 to 2147483647"},
      {"divchain", "3\n1 2", "2:4 (5): value 3 is missing: the count is 3, and 2 values follow it"},
      {"divchain", "3\n2 0 4", "2:3 (4): value 2 is 0, and only the last value may be 0"},
      {"divchain", "2\n1-2", "2:2 (3): value 1 is followed by `-`, not by a separator"},
      {"divchain",
       "2 1\x01"
       "2",
       "1:4 (3): value 1 is followed by `\\x01`, not by a separator"},
      {"divchain", "2 - 1", "1:3 (2): value 1, `-`, is not an integer"},
      {"divchain", "2 1 " + std::string(40, '0') + "99999999999",
       "1:5 (4): value 2, `" + std::string(32, '0') +
           "` and 19 more digits, is outside -2147483648 to 2147483647"},
      {"divchain", "2 1 99999999999",
       "1:5 (4): value 2, `99999999999`, is outside -2147483648 to 2147483647"},
      {"divchain", "3 -1 5 -2147483648",
       "1:8 (7): value 3 is -2147483648 after the -1 of value 1, which it cannot be divided by"},
      {"divchain",
       "2 1\x1A"
       "2",
       "1:4 (3): value 2 is missing: the count is 2, and 1 values follow it"},
  };
  for (const auto& row : rows) {
    const kit::Generator& task = task_of(row.task);
    EXPECT_EQ(verdict(task, row.input), row.said) << row.task << ": " << row.input;
    EXPECT_EQ(verdict_a_byte_at_a_time(task, row.input), row.said) << row.task << ": " << row.input;
    EXPECT_EQ(plain_within(row.task, row.input), row.said.empty()) << row.task << ": " << row.input;
  }
}

// On 10000 inputs of each task's generator, the kit's rules and the plain
// ones say the same of each, read whole or a byte at a time; both kinds
// come up many times; with --valid, every input drawn is within the rules
// and has its file.
TEST(Rules, AgreeWithThePlainRulesOnTheGeneratorsInputs) {
  for (std::size_t t = 0; t < std::size(kit::program_table); ++t) {
    const kit::Generator& task = task_of(kit::program_table[t].name);
    kit::Random random(kit::task_seed(20270103, t));
    int within = 0, outside = 0;
    for (int i = 0; i < 10000; ++i) {
      const kit::Generated drawn = kit::draw(random, task, false);
      if (!drawn.input)
        continue;
      const std::string said = verdict(task, *drawn.input);
      (said.empty() ? within : outside) += 1;
      ASSERT_EQ(said.empty(), plain_within(task.name, *drawn.input))
          << task.name << " input " << i << ": " << said << "\n"
          << *drawn.input;
      if (i % 10 == 0) {
        ASSERT_EQ(verdict_a_byte_at_a_time(task, *drawn.input), said)
            << task.name << " input " << i;
      }
    }
    EXPECT_GT(within, 1000) << task.name;
    EXPECT_GT(outside, 1000) << task.name;
    kit::Random valid_random(kit::task_seed(20270104, t));
    for (int i = 0; i < 10000; ++i) {
      const kit::Generated drawn = kit::draw(valid_random, task, true);
      ASSERT_TRUE(drawn.input) << task.name << " input " << i;
      ASSERT_TRUE(plain_within(task.name, *drawn.input)) << task.name << " input " << i << "\n"
                                                         << *drawn.input;
    }
  }
}

} // namespace
