// The rules of divchain's input: a count of at most 10000 (one below 2 too),
// then at least that many values, each an optional sign and decimal digits
// within -2147483648 to 2147483647, separated by spaces, tabs, line ends,
// VTs or FFs; every value but the last one not 0, since each is a divisor,
// and no -2147483648 after a -1, which it cannot be divided by. Whatever
// follows the last value is within the rules.
#include "reading.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kit {
namespace {

std::string plain(std::int64_t n) { return std::to_string(n); }

// A token as a rule shows it: its first 32 bytes, and how many more follow.
std::string shown(const DivchainToken& token) {
  std::string text = quoted(token.text);
  if (token.length > token.text.size())
    text += " and " + plain(static_cast<std::int64_t>(token.length - token.text.size())) +
            " more digits";
  return text;
}

} // namespace

std::optional<BrokenRule> rules_divchain(Reader& reader) {
  const DivchainToken count = read_divchain_token(reader);
  if (!count.present)
    return broken_at(count.place, count.text.empty()
                                      ? std::string("the input holds no count")
                                      : "the count, " + quoted(count.text) + ", is not an integer");
  if (!count.fits)
    return broken_at(count.place,
                     "the count, " + shown(count) + ", is outside -2147483648 to 2147483647");
  if (count.value > 10000)
    return broken_at(count.place, "the count " + plain(count.value) + " is above 10000");
  std::int64_t minus_one = 0; // the first value that is -1
  for (std::int64_t i = 1; i <= count.value; ++i) {
    if (const std::optional<unsigned char> next = reader.peek();
        next && !is_divchain_separator(*next))
      return broken_at(reader.place(),
                       (i == 1 ? std::string("the count") : "value " + plain(i - 1)) +
                           " is followed by " + quoted(std::string(1, static_cast<char>(*next))) +
                           ", not by a separator");
    const DivchainToken value = read_divchain_token(reader);
    const std::string name = "value " + plain(i);
    if (!value.present && value.text.empty())
      return broken_at(value.place, name + " is missing: the count is " + plain(count.value) +
                                        ", and " + plain(i - 1) + " values follow it");
    if (!value.present)
      return broken_at(value.place, name + ", " + quoted(value.text) + ", is not an integer");
    if (!value.fits)
      return broken_at(value.place,
                       name + ", " + shown(value) + ", is outside -2147483648 to 2147483647");
    if (value.value == 0 && i < count.value)
      return broken_at(value.place, name + " is 0, and only the last value may be 0");
    if (value.value == -2147483648LL && minus_one != 0)
      return broken_at(value.place, name + " is -2147483648 after the -1 of value " +
                                        plain(minus_one) + ", which it cannot be divided by");
    if (value.value == -1 && minus_one == 0)
      minus_one = i;
  }
  return std::nullopt;
}

} // namespace kit
