// The rules of chainstub's input: a count whose low 16 bits are at most
// 10000 (the rest of its line is skipped), then that many integer tokens.
// Fewer values than the count (the missing ones read as 0) and whatever
// follows the last one are within the rules.
#include "reading.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kit {

std::optional<BrokenRule> rules_chainstub(Reader& reader) {
  const Token count = read_token(reader);
  if (!count.fault.empty())
    return broken_token(count, "the count");
  const auto values = static_cast<std::uint16_t>(static_cast<std::uint32_t>(count.value));
  if (values > 10000) {
    std::string rule = "the count " + std::to_string(count.value);
    if (values != count.value)
      rule += ", " + std::to_string(values) + " in its low 16 bits,";
    return broken_at(count.place, rule + " is above 10000");
  }
  reader.skip_line();
  for (std::uint16_t i = 1; i <= values; ++i) {
    const Token value = read_token(reader);
    if (!value.fault.empty())
      return broken_token(value, "value " + std::to_string(i));
  }
  return std::nullopt;
}

} // namespace kit
