#include "textfile.hpp"

#include "digits.hpp"
#include "token_scan.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace textfile {
namespace {

using digits::digit_lanes;
using digits::digits_in;
using digits::value_of;

constexpr int end_of_input = -1;
constexpr unsigned char end_of_text = 26; // Ctrl-Z: nothing after it is input
constexpr unsigned char last_blank = 32;

// Records a failure, if it is one; returns whether it is.
bool record(TextFiles& files, Failure failure) {
  if (failure.code == 0)
    return false;
  files.failure = failure;
  return true;
}

// The next input byte without consuming it, or end_of_input at the end of the
// file, at a byte 26 or after a failed read (which records its failure).
int peek(TextFiles& files) {
  InputFile& in = files.input;
  if (in.next == in.filled) {
    if (in.file == no_handle || in.at_end)
      return end_of_input;
    std::size_t n = 0;
    const bool failed = record(files, system_calls.read(in.file, in.buffer, input_block, n));
    if (!failed && n > 0) {
      in.next = 0;
      in.filled = n;
    }
    in.buffer[in.filled] = past_filled; // a read may write over the whole buffer
    if (failed)
      return end_of_input;
    if (n == 0) {
      in.at_end = true;
      return end_of_input;
    }
  }
  const unsigned char c = in.buffer[in.next];
  return c == end_of_text ? end_of_input : c;
}

int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Writes the whole buffer, then empties it even if the write failed. A write
// that makes no progress fails as a full device would: repeating it could
// go on for ever.
void write_block(TextFiles& files) {
  OutputFile& out = files.output;
  std::size_t done = 0;
  while (out.file != no_handle && done < out.used) {
    std::size_t written = 0;
    if (record(files, system_calls.write(out.file, out.buffer + done, out.used - done, written)))
      break;
    if (written == 0 && record(files, system_calls.failure_of(system_calls.full_device)))
      break;
    done += written;
  }
  out.used = 0;
}

void put(TextFiles& files, unsigned char c) {
  OutputFile& out = files.output;
  out.buffer[out.used++] = c;
  if (out.used == output_block)
    write_block(files);
}

// The bytes that are skipped before a token: 0 to 32 but for 26, which
// ends the input.
constexpr auto blank = [] {
  std::array<bool, 256> is{};
  for (std::size_t c = 0; c <= last_blank; ++c)
    is[c] = c != end_of_text;
  return is;
}();

// "00" to "99", two characters each.
constexpr auto digit_pairs = [] {
  std::array<unsigned char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<unsigned char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<unsigned char>('0' + i % 10);
  }
  return pairs;
}();

void put_pair(unsigned char* at, std::uint32_t pair) {
  std::memcpy(at, &digit_pairs[2 * std::size_t{pair}], 2);
}

// Writes the decimal digits of magnitude so that the last one lands just
// before end, two at a time; returns where the first one is.
unsigned char* decimal_digits(std::uint32_t magnitude, unsigned char* end) {
  while (magnitude >= 100) {
    const std::uint32_t rest = magnitude / 100;
    end -= 2;
    put_pair(end, magnitude - rest * 100);
    magnitude = rest;
  }
  if (magnitude < 10) {
    *--end = static_cast<unsigned char>('0' + magnitude);
    return end;
  }
  end -= 2;
  put_pair(end, magnitude);
  return end;
}

// The texts of 0 to 999, three digits with leading zeros, and of a space
// and 0 to 99 without them, in lanes of a byte: the lowest lane the first
// character.
constexpr auto three_digits = [] {
  std::array<std::uint32_t, 1000> texts{};
  for (std::uint32_t i = 0; i < 1000; ++i)
    texts[i] = ('0' + i / 100) | ('0' + i / 10 % 10) << 8 | ('0' + i % 10) << 16;
  return texts;
}();
constexpr auto spaced_two = [] {
  std::array<std::uint32_t, 100> texts{};
  for (std::uint32_t i = 0; i < 100; ++i)
    texts[i] = i < 10 ? ' ' | ('0' + i) << 8 : ' ' | ('0' + i / 10) << 8 | ('0' + i % 10) << 16;
  return texts;
}();

// The longest text of spaced_text.
constexpr std::size_t max_spaced = 6;

// The text of value, below 65536, after a space, in lanes of a byte (the
// space the lowest), and its length, 2 to max_spaced; the lanes past the
// text hold what the next write replaces. The branches follow the number
// of digits, which neighbouring values mostly share.
std::uint64_t spaced_text(std::uint32_t value, std::size_t& length) {
  if (value >= 1000) {
    const std::uint32_t high = value / 1000; // 1 to 65
    const std::uint64_t low = three_digits[value - high * 1000];
    const std::uint64_t head = spaced_two[high];
    if (high >= 10) {
      length = 6;
      return head | low << 24;
    }
    length = 5;
    return head | low << 16;
  }
  if (value >= 100) {
    length = 4;
    return ' ' | std::uint64_t{three_digits[value]} << 8;
  }
  length = value >= 10 ? 3 : 2;
  return spaced_two[value];
}

// Puts the eight lanes of text at `at`, the lowest first.
void put_eight(unsigned char* at, std::uint64_t text) {
  if constexpr (std::endian::native == std::endian::big)
    text = __builtin_bswap64(text);
  std::memcpy(at, &text, sizeof text);
}

// Puts length bytes of text where the block fills on the way: as much as
// fills it, which is then written, and the rest after it.
[[gnu::noinline]] void put_text(TextFiles& files, const unsigned char* text, std::size_t length) {
  OutputFile& out = files.output;
  const std::size_t part = std::min(length, output_block - out.used);
  std::memcpy(out.buffer + out.used, text, part);
  out.used += part;
  if (out.used == output_block)
    write_block(files);
  std::memcpy(out.buffer + out.used, text + part, length - part);
  out.used += length - part;
}

// The value of a whole token, or 0 with code 106 recorded for one that is
// no integer.
std::int32_t parsed(TextFiles& files, const unsigned char* token, std::size_t length) {
  std::int32_t value = 0;
  if (parse_integer(token, length, value))
    return value;
  record(files, {invalid_numeric_input, false});
  return 0;
}

// Reads the token that starts at byte `from` of the buffer (or the first
// after it, if that is a blank) as read_integer does, for every token but
// its common one. A token that lies in the buffer whole, with the byte that
// ends it, is parsed where it lies; any other is read byte by byte through
// peek, refilling the buffer on the way. Kept out of read_integer, whose
// common path then needs none of the registers and stack that this one
// does.
[[gnu::noinline]] std::int32_t read_token(TextFiles& files, std::size_t from) {
  InputFile& in = files.input;
  in.next = from;
  const unsigned char* const start = in.buffer + from;
  const std::size_t room = std::min(in.filled - std::min(from, in.filled), max_token);
  std::size_t whole = 0;
  while (whole < room && start[whole] > last_blank)
    ++whole;
  if (whole > 0 && (whole == max_token || whole < room)) {
    in.next = from + whole;
    return parsed(files, start, whole);
  }

  int c = peek(files);
  while (c != end_of_input && c <= last_blank) {
    ++files.input.next;
    c = peek(files);
  }
  if (c == end_of_input)
    return 0;

  unsigned char token[max_token];
  std::size_t length = 0;
  while (length < max_token && c > last_blank) {
    token[length++] = static_cast<unsigned char>(c);
    ++files.input.next;
    c = peek(files);
  }
  return parsed(files, token, length);
}

// Reads a token of 8 or more decimal digits, with or without a "-", that
// starts at byte `from` of the buffer, as read_integer does: where it has
// at most 10 digits, a value in range and lies in the buffer whole, with
// the blank that ends it, from there eight bytes at a time, and otherwise
// through read_token.
[[gnu::noinline]] std::int32_t read_long_decimal(TextFiles& files, std::size_t from) {
  unsigned char* const buffer = files.input.buffer;
  const bool negative = buffer[from] == '-';
  const unsigned char* const digits = buffer + from + (negative ? 1 : 0);
  // The first eight are digits, so the next eight bytes are within the
  // buffer.
  const std::size_t rest = digits_in(digit_lanes(digits + 8));
  std::uint32_t magnitude = 0;
  if (rest > 2 || digits[8 + rest] > last_blank ||
      !digits::long_magnitude(digits, 8 + rest, negative, magnitude))
    return read_token(files, from);
  files.input.next = static_cast<std::size_t>(digits + 8 + rest - buffer);
  return static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
}

} // namespace

bool parse_integer(const unsigned char* token, std::size_t length, std::int32_t& value) {
  std::size_t i = 0;
  const bool negative = length > 0 && token[0] == '-';
  if (length > 0 && (token[0] == '+' || token[0] == '-'))
    ++i;
  bool hexadecimal = false;
  if (i < length && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
    hexadecimal = true;
    i += 1;
  } else if (i + 1 < length && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
    hexadecimal = true;
    i += 2;
  }
  if (i == length)
    return false; // a lone sign, a prefix without digits, or nothing at all

  std::uint32_t magnitude = 0;
  if (hexadecimal) {
    int significant = 0;
    for (; i < length; ++i) {
      const int digit = hex_digit(token[i]);
      if (digit < 0)
        return false;
      if (significant > 0 || digit != 0)
        ++significant;
      if (significant > 8)
        return false;
      magnitude = magnitude * 16 + static_cast<std::uint32_t>(digit);
    }
  } else {
    // Past its leading zeros a value in range has at most 10 digits, which
    // 64 bits hold whole; the magnitude of -2147483648 is one more than
    // that of 2147483647.
    std::size_t significant = i;
    while (significant < length && token[significant] == '0')
      ++significant;
    if (length - significant > 10)
      return false;
    std::uint64_t whole = 0;
    for (; i < length; ++i) {
      const unsigned digit = token[i] - 48U;
      if (digit > 9)
        return false;
      whole = whole * 10 + digit;
    }
    if (whole > (negative ? 2147483648U : 2147483647U))
      return false;
    magnitude = static_cast<std::uint32_t>(whole);
  }
  value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
  return true;
}

void failure_message(Failure failure, char* text, std::size_t capacity) {
  const char* message = nullptr;
  if (!failure.os_number) {
    switch (failure.code) {
    case file_not_found: message = "File not found"; break;
    case invalid_filename: message = "Invalid filename"; break;
    case too_many_open_files: message = "Too many open files"; break;
    case file_access_denied: message = "File access denied"; break;
    case 100: message = "Read beyond end of file"; break;
    case 101: message = "Disk full"; break;
    case invalid_numeric_input: message = "Invalid numeric input"; break;
    default: break;
    }
  }
  if (message != nullptr)
    (void)std::snprintf(text, capacity, "%s", message);
  else
    (void)std::snprintf(text, capacity, "I/O error %d", failure.code);
}

std::size_t format_report(char (&report)[report_capacity], const char* program,
                          std::uint32_t location, Failure failure) {
  char message[64];
  failure_message(failure, message, sizeof message);
  const std::size_t length = std::strlen(message);
  const char* stop = length > 0 && message[length - 1] == '.' ? "" : ".";
  const int n = std::snprintf(report, sizeof report,
                              "Exception EInOutError in module %s at %08X.\r\n%s%s\r\n\r\n",
                              program, static_cast<unsigned>(location), message, stop);
  return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof report - 1);
}

void open_input(TextFiles& files) {
  InputFile& in = files.input;
  record(files, system_calls.open_input(in.name, in.file));
}

std::int32_t read_integer(TextFiles& files) {
  // The common token, 1 to 7 decimal digits with or without a "-" before
  // them, is read straight from the buffer when it and the blank that ends
  // it lie there whole, eight bytes at a time. The byte past the filled
  // part is no blank, digit or sign, so the scans stop there, and a token
  // that reaches it is left to read_token, as is any other token.
  unsigned char* const buffer = files.input.buffer;
  const unsigned char* p = buffer + files.input.next;
  while (blank[*p])
    ++p;
  const auto from = static_cast<std::size_t>(p - buffer);
  const bool negative = *p == '-';
  const unsigned char* const digits = p + (negative ? 1 : 0);
  const std::uint64_t lanes = digit_lanes(digits);
  const std::size_t length = digits_in(lanes);
  if (length == 8)
    return read_long_decimal(files, from);
  if (length == 0 || digits[length] > last_blank)
    return read_token(files, from);
  files.input.next = static_cast<std::size_t>(digits + length - buffer);
  const auto magnitude = static_cast<std::uint32_t>(value_of(lanes, length));
  return static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
}

std::size_t read_integers(TextFiles& files, std::uint16_t* values, std::size_t count) {
  return read_integers_with(scan_tokens, files, values, count);
}

std::size_t read_integers_with(TokenScanner scan, TextFiles& files, std::uint16_t* values,
                               std::size_t count) {
  // Windows of common tokens, then a token that no window took, as
  // read_integer reads it, and windows again.
  std::size_t i = 0;
  while (i < count) {
    i += scan(files.input, values == nullptr ? nullptr : values + i, count - i);
    if (i == count)
      break;
    const std::int32_t value = read_integer(files);
    if (files.failure.code != 0)
      return i;
    if (values != nullptr)
      values[i] = static_cast<std::uint16_t>(value);
    ++i;
  }
  return count;
}

void skip_line(TextFiles& files) {
  for (int c = peek(files); c != end_of_input; c = peek(files)) {
    ++files.input.next;
    if (c == '\n')
      return;
  }
}

void create_output(TextFiles& files) {
  OutputFile& out = files.output;
  out.used = 0;
  record(files, system_calls.create_output(out.name, out.file, out.disk));
}

void write_integer(TextFiles& files, std::int32_t value) {
  // The text is made at the end of the first half of a scratch buffer, and
  // when it does not fill the block, the sixteen bytes from its first
  // character on are copied in one go: the text, at most 11 bytes (as in
  // -2147483648), and after it bytes that what is written next replaces.
  unsigned char scratch[2 * output_slack];
  unsigned char* const end = scratch + output_slack;
  const auto bits = static_cast<std::uint32_t>(value);
  unsigned char* first = decimal_digits(value < 0 ? 0U - bits : bits, end);
  if (value < 0)
    *--first = '-';
  const auto length = static_cast<std::size_t>(end - first);
  OutputFile& out = files.output;
  if (out.used + length >= output_block) {
    put_text(files, first, length);
    return;
  }
  std::memcpy(out.buffer + out.used, first, output_slack);
  out.used += length;
}

void write_integers(TextFiles& files, const std::uint16_t* values, std::size_t count) {
  // Each value's text, after its space, is put in eight bytes: the bytes
  // past the text are replaced by what is written next, and the block has
  // room for them after its end. As many values as cannot fill the block
  // whatever their lengths go without a look at it; then one that may.
  OutputFile& out = files.output;
  std::size_t used = out.used; // stored back before the block is written
  std::size_t i = 0;
  while (i < count) {
    const std::size_t safe = std::min(count, i + (output_block - 1 - used) / max_spaced);
    for (; i < safe; ++i) {
      std::size_t length = 0;
      put_eight(out.buffer + used, spaced_text(values[i], length));
      used += length;
    }
    if (i == count)
      break;
    std::size_t length = 0;
    put_eight(out.buffer + used, spaced_text(values[i++], length));
    used += length;
    if (used < output_block)
      continue;
    // The block is full: it is written, and what lies past its end moves
    // to the start.
    out.used = output_block;
    write_block(files);
    used -= output_block;
    std::memcpy(out.buffer, out.buffer + output_block, 8);
    if (files.failure.code != 0) {
      out.used = used;
      return;
    }
  }
  out.used = used;
}

void write_full_block(TextFiles& files) { write_block(files); }

void end_line(TextFiles& files) {
  put(files, '\r');
  put(files, '\n');
}

void flush_output(TextFiles& files) {
  if (!files.output.disk)
    write_block(files);
}

void close_output(TextFiles& files) {
  OutputFile& out = files.output;
  write_block(files);
  if (out.file != no_handle)
    record(files, system_calls.close(out.file));
  out.file = no_handle;
}

void stop_with_report(TextFiles& files, std::uint32_t location) {
  const Failure failure = files.failure;
  // The run ends with this failure's report, whatever writing out the buffer
  // and closing the files give.
  if (files.output.file != no_handle) {
    write_block(files);
    (void)system_calls.close(files.output.file);
  }
  if (files.input.file != no_handle)
    (void)system_calls.close(files.input.file);

  char program[program_name_capacity];
  system_calls.program_name(program, sizeof program);
  char report[report_capacity];
  const std::size_t length = format_report(report, program, location, failure);
  system_calls.write_error(report, length);
  std::exit(1);
}

} // namespace textfile
