// Buffered text files with recorded failures.
//
// A program owns one TextFiles: an input file and an output file, each bound
// to a fixed name. Operations never stop the program: one that fails records
// a failure, replacing any recorded before, and the program goes on. Only
// check() acts on a recorded failure: it writes what the output buffer still
// holds, prints the three-line report on standard error, closes the files
// and exits with status 1.
#pragma once

#include "system.hpp"

#include <cstddef>
#include <cstdint>

namespace textfile {

inline constexpr std::size_t input_block = 4096;
inline constexpr std::size_t output_block = 128;
// Room after the output block, so that a number's text can be copied into
// it with one copy of a fixed size.
inline constexpr std::size_t output_slack = 16;
inline constexpr std::size_t max_token = 32;

// The byte kept just past the filled part of the input buffer: no blank,
// digit or sign, so a scan for a number stops at it. The buffer has room
// for it and more, so that 64 bytes can be read from any byte up to it,
// and sixteen from any of those.
inline constexpr unsigned char past_filled = '#';
inline constexpr std::size_t input_slack = 80;

struct InputFile {
  const char* name = nullptr;
  Handle file = no_handle;
  std::size_t next = 0;   // first unread byte of buffer
  std::size_t filled = 0; // bytes of buffer that hold input
  bool at_end = false;    // the system reported the end of the file
  unsigned char buffer[input_block + input_slack] = {past_filled};
};

struct OutputFile {
  const char* name = nullptr;
  Handle file = no_handle;
  bool disk = true; // a disk file: flush_output leaves its buffer alone
  std::size_t used = 0;
  unsigned char buffer[output_block + output_slack] = {};
};

struct TextFiles {
  InputFile input;
  OutputFile output;
  Failure failure;
};

// The two files of a program, bound to their names and not yet open.
inline TextFiles files_named(const char* input, const char* output) {
  TextFiles files;
  files.input.name = input;
  files.output.name = output;
  return files;
}

// Opens the input file for reading, letting other processes read it too; a
// directory is refused as access denied.
void open_input(TextFiles& files);

// Reads one integer token. Blanks (bytes 0 to 32) before it are skipped; the
// input ends at the end of the file or at the first byte 26. Returns 0 with no
// failure when the input ends before a token. A token is at most max_token
// bytes above 32; a longer run is cut and its remainder is the next token. A
// token that is no integer (see parse_integer) records code 106 and gives 0.
std::int32_t read_integer(TextFiles& files);

// Reads count integer tokens as count calls of read_integer do, keeping the
// low 16 bits of each in values[0 .. count) (none where values is null),
// and stops after a token that records a failure: it then returns how many
// it read before that one, and count otherwise. Its reads of the file are
// those of the calls it stands for.
std::size_t read_integers(TextFiles& files, std::uint16_t* values, std::size_t count);

// Reads up to and including the next LF, or to the end of the input.
void skip_line(TextFiles& files);

// Creates the output file, or truncates it, letting other processes read it.
void create_output(TextFiles& files);
void write_integer(TextFiles& files, std::int32_t value);
void end_line(TextFiles& files); // CR LF

// Writes each of values[0 .. count) after a space, as count pairs of
// write_char(' ') and write_integer do, and stops after a value whose block
// recorded a failure. Its writes to the file are those of the calls it
// stands for.
void write_integers(TextFiles& files, const std::uint16_t* values, std::size_t count);

// Writes out the output buffer, which has just filled.
void write_full_block(TextFiles& files);

inline void write_char(TextFiles& files, char c) {
  OutputFile& out = files.output;
  out.buffer[out.used++] = static_cast<unsigned char>(c);
  if (out.used == output_block)
    write_full_block(files);
}

// Writes the buffer out only when the output is no disk file (a device, a
// pipe); a disk file receives its bytes when a block fills or at close.
void flush_output(TextFiles& files);
void close_output(TextFiles& files);

// Ends the program with the report of the recorded failure and exit status
// 1; location is printed in the report and identifies the check.
[[noreturn]] void stop_with_report(TextFiles& files, std::uint32_t location);

// Ends the program as stop_with_report does if a failure is recorded.
inline void check(TextFiles& files, std::uint32_t location) {
  if (files.failure.code != 0) [[unlikely]]
    stop_with_report(files, location);
}

// Parses one whole token: an optional "+" or "-", then either decimal digits
// with a value in -2147483648..2147483647 (leading zeros allowed), or
// hexadecimal digits after "$", "x", "X", "0x" or "0X" with at most 8
// significant digits, taken as a 32-bit two's-complement pattern and negated
// after "-". Returns false, leaving value alone, for anything else.
bool parse_integer(const unsigned char* token, std::size_t length, std::int32_t& value);

// The message line for a failure, without the final full stop.
// Writes at most capacity bytes including the terminating NUL.
void failure_message(Failure failure, char* text, std::size_t capacity);

// A file name has at most 255 characters, of at most 3 bytes each.
inline constexpr std::size_t program_name_capacity = 1024;
inline constexpr std::size_t report_capacity = program_name_capacity + 256;

// Formats the three-line report and returns its length in bytes.
std::size_t format_report(char (&report)[report_capacity], const char* program,
                          std::uint32_t location, Failure failure);

} // namespace textfile
