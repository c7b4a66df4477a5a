// The text-file layer's reader on arbitrary bytes, through a mix of integer
// reads, runs of them in one call and line skips chosen by the first byte, with reads of a size
// chosen by the second. Every token must give the value that a separate, simple reading of the same
// rules gives, or record code 106 exactly where that reading refuses it; nothing may read outside
// its bounds.
#include "fuzz.hpp"
#include "memory_file.hpp"
#include "textfile.hpp"
#include "token_scan.hpp"

#include <string>

namespace {

// The rules, written once more as plainly as possible, over the whole input.
struct Model {
  std::string text; // the input up to its first byte 26
  std::size_t at = 0;

  // Returns false for a token that is no integer.
  bool read(std::int32_t& value) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= 32)
      ++at;
    value = 0;
    if (at == text.size())
      return true;
    std::string token;
    while (at < text.size() && token.size() < 32 && static_cast<unsigned char>(text[at]) > 32)
      token += text[at++];
    return parse(token, value);
  }

  void skip_line() {
    const std::size_t lf = text.find('\n', at);
    at = lf == std::string::npos ? text.size() : lf + 1;
  }

  static bool parse(std::string token, std::int32_t& value) {
    bool negative = false;
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
      negative = token[0] == '-';
      token.erase(0, 1);
    }
    std::string prefix;
    for (const char* p : {"0x", "0X", "$", "x", "X"})
      if (token.rfind(p, 0) == 0) {
        prefix = p;
        break;
      }
    token.erase(0, prefix.size());
    if (token.empty())
      return false;
    const std::string digits = prefix.empty() ? "0123456789" : "0123456789abcdefABCDEF";
    if (token.find_first_not_of(digits) != std::string::npos)
      return false;
    if (prefix.empty()) {
      long double magnitude = 0; // exact: 32 digits at most, checked against 2^31 each step
      for (const char c : token) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648.0L)
          return false;
      }
      if (!negative && magnitude > 2147483647.0L)
        return false;
      const auto whole = static_cast<std::int64_t>(magnitude);
      value = static_cast<std::int32_t>(negative ? -whole : whole);
      return true;
    }
    const std::size_t first = token.find_first_not_of('0');
    if (first != std::string::npos && token.size() - first > 8)
      return false;
    const std::uint32_t pattern =
        first == std::string::npos
            ? 0U
            : static_cast<std::uint32_t>(std::stoul(token.substr(first), nullptr, 16));
    value = static_cast<std::int32_t>(negative ? 0U - pattern : pattern);
    return true;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  const std::uint8_t pattern = data[0];
  const std::size_t largest_read = 1 + data[1] % 64 * 97; // 1 to 6112 bytes
  const std::uint8_t* file = data + 2;
  const std::size_t length = size - 2;
  fuzz::memory_file::set(file, length, largest_read);

  Model model;
  model.text.assign(reinterpret_cast<const char*>(file), length);
  model.text = model.text.substr(0, model.text.find('\x1A'));

  static textfile::TextFiles files; // large buffers: not on the stack
  files = textfile::files_named("in", "out");
  textfile::open_input(files);
  fuzz::require(files.failure.code == 0, "the memory file opens");
  for (int step = 0; model.at < model.text.size() || step < 16; ++step) {
    files.failure = {};
    if ((pattern >> (step % 8) & 1U) != 0 && step % 3 == 0) {
      textfile::skip_line(files);
      model.skip_line();
      fuzz::require(files.failure.code == 0, "a line skip never fails");
      continue;
    }
    if ((pattern >> (step % 8) & 1U) != 0 && step % 3 == 1) {
      // A run of tokens in one call, with each scan in turn: the model's
      // values up to the first token that is no integer, where the run
      // stops with 106. Runs of up to 70 tokens hold windows of every
      // length.
      const std::size_t count = 1 + static_cast<std::size_t>(step) * 7 % 70;
      std::uint16_t expected[70] = {};
      std::size_t valid = 0;
      bool refused = false;
      while (valid < count && !refused) {
        std::int32_t value = 0;
        refused = !model.read(value);
        if (!refused)
          expected[valid++] = static_cast<std::uint16_t>(value);
      }
      std::uint16_t values[70] = {};
      textfile::TokenScan scans[textfile::max_token_scans];
      const int kinds = textfile::token_scans(scans);
      const std::size_t read =
          textfile::read_integers_with(scans[step / 3 % kinds].function, files, values, count);
      fuzz::require(read == valid, "a run stops where the model refuses a token");
      fuzz::require(files.failure.code == (refused ? textfile::invalid_numeric_input : 0),
                    "a run records 106 exactly where the model refuses a token");
      for (std::size_t i = 0; i < valid; ++i)
        fuzz::require(values[i] == expected[i], "a run gives the model's values");
      continue;
    }
    std::int32_t expected = 0;
    const bool valid = model.read(expected);
    const std::int32_t value = textfile::read_integer(files);
    if (valid) {
      fuzz::require(files.failure.code == 0, "a valid token records no failure");
      fuzz::require(value == expected, "a valid token gives the model's value");
    } else {
      fuzz::require(files.failure.code == textfile::invalid_numeric_input,
                    "an invalid token records 106");
    }
  }
  return 0;
}
