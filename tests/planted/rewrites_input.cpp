// Planted faults of reading, chosen when the program is built (REWRITE): a
// program (PROGRAM) run on its input file (INPUT) as a wrong reading would
// see it, by rewriting that file in its folder first:
//   1 hexadecimal leading zeros counted among the 8 digits ($000000001
//     taken as a ninth digit, a token that is no integer);
//   2 no cut after 32 bytes (a longer token read whole);
//   3 a lone CR taken for a line end;
//   4 a tab taken for part of a token;
//   5 a decimal token's digits gathered in 64 bits that wrap
//     (18446744073709551623 taken as 7, where the right reading finds a
//     value past the range);
//   6 divchain: values read as whole tokens, so that a sign glued to the next
//     value makes a token that is no integer (4-5, where the reading takes 4,
//     and the sign, unread, starts the next value, -5);
//   7 as 5 in 32 bits (4294967303 taken as 7).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace {

#if REWRITE == 1 || REWRITE == 2
const std::string not_a_number = "$G";

#if REWRITE == 1
bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
#endif

// The token as the wrong reading takes it, written as the right one would
// read that.
std::string misread(const std::string& token) {
  std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
#if REWRITE == 1
  if (token.compare(i, 2, "0x") == 0 || token.compare(i, 2, "0X") == 0)
    i += 2;
  else if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X'))
    ++i;
  else
    return token;
  std::size_t digits = 0;
  while (i + digits < token.size() && is_hex_digit(token[i + digits]))
    ++digits;
  return digits > 8 && i + digits == token.size() ? not_a_number : token;
#else
  if (token.size() <= 32)
    return token;
  const std::string digits = token.substr(i);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return not_a_number;
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  const std::string value = token.substr(0, i) + digits.substr(first);
  return value.size() <= 11 && std::strtoll(value.c_str(), nullptr, 10) >= -2147483648LL &&
                 std::strtoll(value.c_str(), nullptr, 10) <= 2147483647LL
             ? value
             : not_a_number;
#endif
}
#endif

#if REWRITE == 5 || REWRITE == 7
// A decimal token of at most 32 bytes as an accumulator of 64 (or 32) bits
// reads it: its value in range after the wrap written plainly, any other
// token as it is.
using Accumulator = std::conditional_t<REWRITE == 5, std::uint64_t, std::uint32_t>;
std::string misread(const std::string& token) {
  const std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
  if (token.size() > 32 || token.size() == i ||
      token.find_first_not_of("0123456789", i) != std::string::npos)
    return token;
  Accumulator value = 0;
  for (std::size_t d = i; d < token.size(); ++d)
    value = static_cast<Accumulator>(value * 10 + static_cast<Accumulator>(token[d] - '0'));
  const auto wrapped =
      static_cast<std::int64_t>(static_cast<std::make_signed_t<Accumulator>>(value));
  const std::int64_t signed_value = token[0] == '-' ? -wrapped : wrapped;
  return signed_value >= INT32_MIN && signed_value <= INT32_MAX ? std::to_string(signed_value)
                                                                : token;
}
#endif

#if REWRITE == 6
bool is_digit(char c) { return c >= '0' && c <= '9'; }
#endif

std::string rewritten(const std::string& bytes) {
  std::string result;
#if REWRITE == 1 || REWRITE == 2 || REWRITE == 5 || REWRITE == 7
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) > 32 && bytes[end] != 26)
      ++end;
    result += end > i ? misread(bytes.substr(i, end - i)) : bytes.substr(i, 1);
    i = end > i ? end : i + 1;
  }
#else
  for (std::size_t i = 0; i < bytes.size(); ++i) {
#if REWRITE == 3
    result += bytes[i];
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
      result += '\n';
#elif REWRITE == 6
    if ((bytes[i] == '-' || bytes[i] == '+') && i > 0 && is_digit(bytes[i - 1]) &&
        i + 1 < bytes.size() && is_digit(bytes[i + 1])) {
      // The whole token made one that is no integer.
      while (!result.empty() && static_cast<unsigned char>(result.back()) > 32)
        result.pop_back();
      result += 'x';
      while (i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) > 32)
        ++i;
    } else {
      result += bytes[i];
    }
#else
    result += bytes[i] == '\t' ? 'x' : bytes[i];
#endif
  }
#endif
  return result;
}

} // namespace

int main() {
  std::ifstream in(INPUT, std::ios::binary);
  if (in) {
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(INPUT, std::ios::binary | std::ios::trunc) << rewritten(bytes);
  }
  ::execl(PROGRAM, PROGRAM, static_cast<char*>(nullptr));
  return 127;
}
