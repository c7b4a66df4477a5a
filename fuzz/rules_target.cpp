// The rules of the tasks' inputs on arbitrary bytes, as --validate reads a
// file that anyone may have written: for every task, the same first broken
// rule whether the input is read whole or in blocks of 1 to 7 bytes, and a
// place that is the byte it names (its line one more than the LFs before
// it, its column its distance from the last of them), within the input.
#include "fuzz.hpp"
#include "generator_table.hpp"
#include "reading.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace {

struct Blocks {
  std::string_view bytes;
  std::size_t size; // of each block
  std::size_t at = 0;
};

std::size_t refill(void* source, char* into, std::size_t room) {
  auto& blocks = *static_cast<Blocks*>(source);
  std::size_t given = 0;
  while (given < blocks.size && given < room && blocks.at < blocks.bytes.size())
    into[given++] = blocks.bytes[blocks.at++];
  return given;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const kit::Generator& task : kit::generator_table) {
    kit::Reader whole(input);
    const std::optional<kit::BrokenRule> broken = task.rules(whole);
    Blocks blocks{input, size % 7 + 1};
    kit::Reader in_blocks(refill, &blocks);
    const std::optional<kit::BrokenRule> again = task.rules(in_blocks);
    fuzz::require(broken.has_value() == again.has_value(), "the same verdict read in blocks");
    if (!broken)
      continue;
    fuzz::require(broken->offset == again->offset && broken->line == again->line &&
                      broken->column == again->column && broken->rule == again->rule,
                  "the same rule and place read in blocks");
    fuzz::require(broken->offset <= size, "a place within the input");
    const std::string_view before = input.substr(0, static_cast<std::size_t>(broken->offset));
    std::uint64_t lines = 1;
    for (const char c : before)
      lines += c == '\n' ? 1 : 0;
    const std::size_t last = before.rfind('\n');
    const std::uint64_t column =
        broken->offset - (last == std::string_view::npos ? 0 : last + 1) + 1;
    fuzz::require(broken->line == lines && broken->column == column,
                  "the line and column of its byte");
    fuzz::require(!broken->rule.empty(), "a rule named");
  }
  return 0;
}
