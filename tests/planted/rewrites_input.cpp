// Planted faults of reading, chosen when the program is built (REWRITE): a
// program (PROGRAM) run on its input file (INPUT) as a wrong reading would
// see it, by rewriting that file in its folder first:
//   1 hexadecimal leading zeros counted among the 8 digits ($000000001
//     taken as a ninth digit, a token that is no integer);
//   2 no cut after 32 bytes (a longer token read whole);
//   3 a lone CR taken for a line end;
//   4 a tab taken for part of a token.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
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

std::string rewritten(const std::string& bytes) {
  std::string result;
#if REWRITE == 1 || REWRITE == 2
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
