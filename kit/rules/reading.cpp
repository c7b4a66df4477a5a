// The readings of the tasks' inputs, for their rules (reading.hpp).
#include "reading.hpp"

#include <cstring>

namespace kit {

// Called only once at_ has reached the end of block_, so adding the old block's size to base_ and
// setting at_ to 0 leaves place() unchanged. A reader over memory has no refill_ and ends with its
// one block.
bool Reader::fill() {
  if (refill_ == nullptr || ended_)
    return false;
  base_ += block_.size();
  buffer_.resize(1 << 16); // once: its size stays
  const std::size_t got = refill_(source_, buffer_.data(), buffer_.size());
  // block_ is a view into buffer_, so each refill overwrites the bytes of the block before.
  block_ = std::string_view(buffer_.data(), got);
  at_ = 0;
  return got > 0;
}

std::optional<unsigned char> Reader::peek() {
  if (ended_ || (at_ == block_.size() && !fill()))
    return std::nullopt;
  const auto byte = static_cast<unsigned char>(block_[at_]);
  // at_ stays on the Ctrl-Z, so place() gives its offset as the end of the input, and ended_ makes
  // each later peek() return nothing.
  if (byte == 26) {
    ended_ = true;
    return std::nullopt;
  }
  return byte;
}

// Needs a byte at at_, as after a peek() that returned one: nothing is checked or refilled here.
void Reader::take() {
  if (block_[at_] == '\n') {
    ++line_;
    // With an LF at offset 4 the next line starts at 5, and the byte there gets column 5 - 5 + 1 =
    // 1.
    line_start_ = base_ + at_ + 1;
  }
  ++at_;
}

void Reader::skip_line() {
  while (!ended_ && (at_ < block_.size() || fill())) {
    const char* from = block_.data() + at_;
    const std::size_t left = block_.size() - at_;
    const void* line_end = std::memchr(from, '\n', left);
    // The search stops at the LF, so a Ctrl-Z on a later line does not end the input yet.
    const void* ctrl_z = std::memchr(
        from, 26,
        line_end == nullptr ? left
                            : static_cast<std::size_t>(static_cast<const char*>(line_end) - from));
    if (ctrl_z != nullptr) {
      at_ += static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - from);
      ended_ = true;
      return;
    }
    if (line_end != nullptr) {
      at_ += static_cast<std::size_t>(static_cast<const char*>(line_end) - from);
      // take() steps over the LF, so that the line count moves on with it.
      take();
      return;
    }
    // Neither byte is in this block: marking it used up makes the loop condition fetch the next.
    at_ = block_.size();
  }
}

namespace {

// A hexadecimal digit's value, or -1.
int hex_digit(char c) {
  // The digits stand twice, in lower and upper case: 'B' is found at 27, and 27 % 16 is 11.
  const std::size_t at = std::string_view("0123456789abcdef0123456789ABCDEF").find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at % 16);
}

// The integer that text is by the integer-token rules, or what is wrong.
void parse(Token& token) {
  std::string_view rest = token.text;
  const bool minus = rest[0] == '-';
  if (rest[0] == '+' || rest[0] == '-')
    rest.remove_prefix(1);
  bool hexadecimal = false;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    hexadecimal = true;
    rest.remove_prefix(1);
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    hexadecimal = true;
    rest.remove_prefix(2);
  }
  // A sign or a prefix alone, such as "-" or "0x", ends here.
  if (rest.empty()) {
    token.fault = "is not an integer";
    return;
  }
  if (hexadecimal) {
    std::uint32_t pattern = 0;
    std::size_t significant = 0;
    for (const char c : rest) {
      const int digit = hex_digit(c);
      if (digit < 0) {
        token.fault = "is not an integer";
        return;
      }
      // Leading zeros do not count, so "$000000001" has one significant digit and is 1.
      if (significant > 0 || digit != 0)
        ++significant;
      pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
    }
    if (significant > 8) {
      token.fault = "has more than 8 significant hexadecimal digits";
      return;
    }
    // The digits are a 32-bit pattern, not a magnitude: "$FFFFFFFF" is -1, and so is "-$1".
    token.value = static_cast<std::int32_t>(minus ? 0U - pattern : pattern);
    return;
  }
  std::uint64_t magnitude = 0;
  for (const char c : rest) {
    if (c < '0' || c > '9') {
      token.fault = "is not an integer";
      return;
    }
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Holding the magnitude just past the range keeps a long run of digits from wrapping round to
    // a small number.
    if (magnitude > 2147483648U)
      magnitude = 2147483649U; // past the range, whatever follows
  }
  // The negative side reaches one further: "-2147483648" is an integer, "2147483648" is not.
  if (magnitude > (minus ? 2147483648U : 2147483647U)) {
    token.fault = "is outside -2147483648 to 2147483647";
    return;
  }
  token.value =
      minus ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

} // namespace

Token read_token(Reader& reader) {
  Token token;
  std::optional<unsigned char> byte;
  while ((byte = reader.peek()) && *byte <= 32)
    reader.take();
  // Taken after the blanks and before the text, so it is the token's first byte, or the end of the
  // input.
  token.place = reader.place();
  if (!byte)
    return token;
  token.present = true;
  // A longer run is split, not cut: 40 bytes read as a token of 32 and then one of 8.
  while ((byte = reader.peek()) && *byte > 32 && token.text.size() < 32) {
    token.text += static_cast<char>(*byte);
    reader.take();
  }
  parse(token);
  return token;
}

std::string quoted(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string shown = "`";
  for (const char c : text) {
    // Unsigned, as a byte above 127 could otherwise be negative and index outside digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 32 && byte < 127) {
      shown += c;
    } else {
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 15];
    }
  }
  return shown + "`";
}

BrokenRule broken_at(const Place& place, std::string rule) {
  return {place.offset, place.line, place.column, std::move(rule)};
}

BrokenRule broken_token(const Token& token, const std::string& name) {
  return broken_at(token.place, name + ", " + quoted(token.text) + ", " + token.fault);
}

// Narrower than read_token's blanks: a byte such as 0 is no separator here.
bool is_divchain_separator(unsigned char byte) { return byte == ' ' || (byte >= 9 && byte <= 13); }

DivchainToken read_divchain_token(Reader& reader) {
  DivchainToken token;
  std::optional<unsigned char> byte;
  while ((byte = reader.peek()) && is_divchain_separator(*byte))
    reader.take();
  token.place = reader.place();
  if (!byte)
    return token;
  const bool minus = *byte == '-';
  if (*byte == '+' || *byte == '-') {
    token.text += static_cast<char>(*byte);
    token.length = 1;
    reader.take();
    byte = reader.peek();
  }
  // A sign already taken stays in text, so "-x" is shown whole.
  if (!byte || *byte < '0' || *byte > '9') {
    // No token here: what stands here, for the rule that says so.
    while ((byte = reader.peek()) && *byte > 32 && token.text.size() < 32) {
      token.text += static_cast<char>(*byte);
      reader.take();
    }
    if (token.text.empty() && byte) { // a byte 0 to 31 that is no separator
      // Taking this byte moves the reader on, so a further read does not meet it again.
      token.text += static_cast<char>(*byte);
      reader.take();
    }
    return token;
  }
  token.present = true;
  std::uint64_t magnitude = 0;
  // Stops at the first other byte without taking it: "12a" gives 12 and leaves the "a" for the
  // next read.
  while ((byte = reader.peek()) && *byte >= '0' && *byte <= '9') {
    if (token.text.size() < 32) // what a rule shows of it
      token.text += static_cast<char>(*byte);
    ++token.length;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*byte - '0');
    if (magnitude > 2147483648U)
      magnitude = 2147483649U;
    reader.take();
  }
  // Where this is false, value is only a marker past the range: "-99999999999" gives -2147483649.
  token.fits = magnitude <= (minus ? 2147483648U : 2147483647U);
  token.value =
      minus ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return token;
}

} // namespace kit
