// An input as the tasks read it, for the rules that say whether an input
// is one that a task answers (contest-programs-check --validate, --valid
// of the generators, and the web page): its bytes, read once and only as
// far as the task reads them, with the place of every token, and the
// readings of the two kinds of program. The text-file layer's integer
// tokens (pickcheap, digitsum, chainstub) and divchain's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Where an input breaks a rule, and the rule broken, in the manual page's
// words. The place is that of the token or byte at fault: its byte offset
// from 0, and its line and column from 1, lines ending at LF.
struct BrokenRule {
  std::uint64_t offset = 0;
  std::uint64_t line = 1;
  std::uint64_t column = 1;
  std::string rule;
};

// The place of a byte of the input.
struct Place {
  std::uint64_t offset = 0;
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

// The bytes of an input, from memory or from a source read in blocks as
// far as they are asked for: refill(source, into, size) puts up to size
// bytes in into and gives how many, 0 at the end (a source that fails to
// read says so itself). Byte 26 (Ctrl-Z) ends the input: it and what
// follows are never read.
class Reader {
public:
  using Refill = std::size_t (*)(void* source, char* into, std::size_t size);
  explicit Reader(std::string_view bytes) : block_(bytes) {}
  Reader(Refill refill, void* source) : refill_(refill), source_(source) {}
  // The next byte, or nothing at the end of the input.
  std::optional<unsigned char> peek();
  void take();
  // Up to and including the next LF, or to the end of the input.
  void skip_line();
  Place place() const { return {base_ + at_, line_, base_ + at_ - line_start_ + 1}; }

private:
  bool fill();
  Refill refill_ = nullptr;
  void* source_ = nullptr;
  std::string buffer_;
  std::string_view block_;
  std::size_t at_ = 0;
  std::uint64_t base_ = 0; // the offset of block_'s first byte
  std::uint64_t line_ = 1;
  std::uint64_t line_start_ = 0; // the offset of the current line's first byte
  bool ended_ = false;
};

// One integer token of the text-file layer: after the blanks (bytes 0 to
// 32), the run of bytes above 32 that follows, at most 32 of them. Absent
// where the input ends first (it reads as 0).
struct Token {
  bool present = false;
  Place place;
  std::string text;
  std::int64_t value = 0; // where it is an integer
  // What is wrong with it, or "" for an integer: "is not an integer",
  // "is outside -2147483648 to 2147483647", "has more than 8 significant
  // hexadecimal digits".
  std::string fault;
};

Token read_token(Reader& reader);

// A token as a rule names it: "`TEXT`", its bytes outside printable ASCII
// written as \xHH.
std::string quoted(std::string_view text);

// The rule broken by a token that is not an integer, as "NAME, `TEXT`,
// FAULT" ("token 3, `12a`, is not an integer").
BrokenRule broken_token(const Token& token, const std::string& name);

// A rule broken at a place.
BrokenRule broken_at(const Place& place, std::string rule);

// One token of divchain's reading: after the separators (space, tab, LF,
// VT, FF, CR), an optional sign and then decimal digits, ended by the
// first byte that is no digit; text holds its first 32 bytes. Absent where
// the input ends first, or where what follows is no token (a byte that
// starts none, a sign without digits: then text holds up to 32 bytes of
// what stands there).
struct DivchainToken {
  bool present = false;
  Place place;
  std::string text;
  std::uint64_t length = 0; // all of its bytes
  std::int64_t value = 0;
  bool fits = true; // within -2147483648 to 2147483647
};

DivchainToken read_divchain_token(Reader& reader);
bool is_divchain_separator(unsigned char byte);

} // namespace kit
