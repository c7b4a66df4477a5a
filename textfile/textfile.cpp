#include "textfile.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace textfile {
namespace {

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
    if (record(files, os.read(in.file, in.buffer, sizeof in.buffer, n)))
      return end_of_input;
    if (n == 0) {
      in.at_end = true;
      return end_of_input;
    }
    in.next = 0;
    in.filled = n;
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
    if (record(files, os.write(out.file, out.buffer + done, out.used - done, written)))
      break;
    if (written == 0 && record(files, os.failure_of(os.full_device)))
      break;
    done += written;
  }
  out.used = 0;
}

void put(TextFiles& files, unsigned char c) {
  OutputFile& out = files.output;
  out.buffer[out.used++] = c;
  if (out.used == sizeof out.buffer)
    write_block(files);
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
    // The magnitude of -2147483648 is one more than that of 2147483647; a
    // digit that would pass the limit is refused before the multiply.
    const std::uint32_t limit = negative ? 2147483648U : 2147483647U;
    for (; i < length; ++i) {
      if (token[i] < '0' || token[i] > '9')
        return false;
      const auto digit = static_cast<std::uint32_t>(token[i] - '0');
      if (magnitude > (limit - digit) / 10)
        return false;
      magnitude = magnitude * 10 + digit;
    }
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
  record(files, os.open_input(in.name, in.file));
}

std::int32_t read_integer(TextFiles& files) {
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
  std::int32_t value = 0;
  if (!parse_integer(token, length, value)) {
    record(files, {invalid_numeric_input, false});
    return 0;
  }
  return value;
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
  record(files, os.create_output(out.name, out.file, out.disk));
}

void write_integer(TextFiles& files, std::int32_t value) {
  // The digits from the units up, at the end of a buffer that holds the
  // longest value, -2147483648.
  unsigned char text[11];
  std::size_t first = sizeof text;
  const auto bits = static_cast<std::uint32_t>(value);
  std::uint32_t magnitude = value < 0 ? 0U - bits : bits;
  do {
    text[--first] = static_cast<unsigned char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0)
    text[--first] = '-';
  for (std::size_t i = first; i < sizeof text; ++i)
    put(files, text[i]);
}

void write_char(TextFiles& files, char c) { put(files, static_cast<unsigned char>(c)); }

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
    record(files, os.close(out.file));
  out.file = no_handle;
}

void check(TextFiles& files, std::uint32_t location) {
  const Failure failure = files.failure;
  if (failure.code == 0)
    return;
  // The run ends with this failure's report, whatever writing out the buffer
  // and closing the files give.
  if (files.output.file != no_handle) {
    write_block(files);
    (void)os.close(files.output.file);
  }
  if (files.input.file != no_handle)
    (void)os.close(files.input.file);

  char program[program_name_capacity];
  os.program_name(program, sizeof program);
  char report[report_capacity];
  const std::size_t length = format_report(report, program, location, failure);
  os.write_error(report, length);
  std::exit(1);
}

} // namespace textfile
