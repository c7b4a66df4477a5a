// The text-file layer: the integer tokens and line skips, the 128-byte output
// blocks, and the failure codes and report.
#include "support/files.hpp"
#include "textfile.hpp"
#include "token_scan.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// An input file opened through the layer for one test, closed when the
// holder goes. The layer never closes an input itself (a program's input is
// released when the program ends), so a test that opened one file after
// another without this would hold a descriptor for each.
class OpenInput {
public:
  explicit OpenInput(std::string path)
      : path_(std::move(path)), files(textfile::files_named(path_.c_str(), "unused")) {
    textfile::open_input(files);
  }
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;
  ~OpenInput() {
    if (files.input.file != textfile::no_handle)
      (void)textfile::system_calls.close(files.input.file);
  }

private:
  std::string path_; // before files, which points into it

public:
  textfile::TextFiles files;
};

// One operation on the input and what it must give: read an integer
// (value, and the failure code it records: 0 for none), or skip a line.
struct Step {
  enum Kind { read, skip } kind;
  std::int32_t value = 0;
  int code = 0;
};

Step r(std::int32_t value, int code = 0) { return {Step::read, value, code}; }
Step bad() { return {Step::read, 0, textfile::invalid_numeric_input}; }
Step skip() { return {Step::skip}; }

struct TokenCase {
  const char* name;
  std::string input;
  std::vector<Step> steps;
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

const std::string blanks_to_block_end(textfile::input_block - 2, ' ');

const TokenCase token_cases[] = {
    {"decimal_with_signs", "12 -7 +3", {r(12), r(-7), r(3), r(0)}},
    {"decimal_bounds",
     "2147483647 -2147483648 2147483648 -2147483649",
     {r(INT_MAX), r(INT_MIN), bad(), bad()}},
    {"leading_zeros", "007 -0000 +00", {r(7), r(0), r(0)}},
    {"token_of_32_bytes", "00000000000000000000000000000042", {r(42), r(0)}},
    {"token_of_33_bytes_is_cut", "000000000000000000000000000000042", {r(4), r(2)}},
    {"long_run_cut_after_32", "1234567890123456789012345678901234", {bad(), r(34)}},
    {"tokens_of_32_and_33_bytes_then_a_blank",
     "00000000000000000000000000000042 000000000000000000000000000000042 7",
     {r(42), r(4), r(2), r(7)}},
    {"hex_prefixes",
     "$1F x1f X1F 0x1f 0X1F -$10 +0x10",
     {r(31), r(31), r(31), r(31), r(31), r(-16), r(16)}},
    {"hex_eight_significant_digits",
     "$FFFFFFFF $000000001 -$80000000 -$FFFFFFFF 0x7fffffff",
     {r(-1), r(1), r(INT_MIN), r(1), r(INT_MAX)}},
    {"hex_nine_significant_digits", "$100000000 0x123456789 7", {bad(), bad(), r(7)}},
    {"hex_bad_digit", "$1G 0xg 00x1", {bad(), bad(), bad()}},
    {"lone_signs_and_prefixes",
     "+ - $ 0x x +$ -0X",
     {bad(), bad(), bad(), bad(), bad(), bad(), bad()}},
    {"two_signs", "--1 +-1 -+1", {bad(), bad(), bad()}},
    {"other_characters",
     "12a 1.5 1,2 a1 \xC3\xA9 5\x7F",
     {bad(), bad(), bad(), bad(), bad(), bad()}},
    {"byte_order_mark_joins_first_token",
     "\xEF\xBB\xBF"
     "5 6",
     {bad(), r(6)}},
    {"control_bytes_are_blanks",
     std::string("\0\x01\x1F"
                 "5\x0B\x0C"
                 "6\x1B"
                 "7",
                 9),
     {r(5), r(6), r(7), r(0)}},
    {"ctrl_z_ends_input", "5\x1A 6\n7", {r(5), r(0), skip(), r(0)}},
    {"ctrl_z_ends_a_token",
     "12\x1A"
     "34",
     {r(12), r(0)}},
    {"empty_input_reads_zero", "", {r(0), r(0), skip(), r(0)}},
    {"blanks_only_read_zero", " \t\r\n  ", {r(0)}},
    {"skip_keeps_the_next_line", "5 x y\n6", {r(5), skip(), r(6)}},
    {"blank_after_token_stays_unread", "5\n6\n7", {r(5), skip(), r(6), skip(), r(7)}},
    {"crlf_is_one_line_end", "1 junk\r\n2\r\n", {r(1), skip(), r(2)}},
    {"lone_cr_ends_no_line", "1 a\r2\r3", {r(1), skip(), r(0)}},
    {"skip_at_end_of_input", "7", {r(7), skip(), skip(), r(0)}},
    {"skip_consumes_several_tokens", "1 2 3\n4", {r(1), skip(), r(4)}},
    {"decimal_lengths_one_to_ten",
     "1234567 12345678 123456789 1234567890 -1234567 -12345678 -123456789 -1234567890",
     {r(1234567), r(12345678), r(123456789), r(1234567890), r(-1234567), r(-12345678),
      r(-123456789), r(-1234567890)}},
    {"ten_digits_past_the_range",
     "4294967295 4294967296 9999999999 2147483657 -2147483658",
     {bad(), bad(), bad(), bad(), bad()}},
    {"eleven_digits_and_more",
     "02147483647 -02147483648 00000000001 12345678901 -99999999999",
     {r(INT_MAX), r(INT_MIN), r(1), bad(), bad()}},
    {"digits_then_another_byte",
     "1234567a 12345678a 1234567890a 12# 1-2",
     {bad(), bad(), bad(), bad(), bad()}},
    {"hash_is_an_ordinary_byte", "# 5 #6", {bad(), r(5), bad()}},
    {"ctrl_z_after_a_long_token",
     "1234567890\x1A"
     "5",
     {r(1234567890), r(0)}},
    // The bytes on both sides of each class: the digits ('/' and ':'), the
    // signs, the blanks (32 and '!') and byte 26 (25 and 27 are blanks).
    {"bytes_beside_the_digits",
     "1/2 1:2 /1 :1 12/ 12: 1234567: 12345678: 1234567890:",
     {bad(), bad(), bad(), bad(), bad(), bad(), bad(), bad(), bad()}},
    {"bytes_beside_the_signs",
     ",1 .1 *1 1- 1+ -,1 +,1",
     {bad(), bad(), bad(), bad(), bad(), bad(), bad()}},
    {"blank_and_the_byte_after_it", "1 2!3 ! 4", {r(1), bad(), bad(), r(4)}},
    {"bytes_beside_ctrl_z",
     "5\x19"
     "6\x1B"
     "7\x1A"
     "8",
     {r(5), r(6), r(7), r(0)}},
    {"bytes_past_127", "1\x7F 1\x80 \xFF", {bad(), bad(), bad()}},
    {"token_across_input_blocks", blanks_to_block_end + "12345 6", {r(12345), r(6)}},
    {"skip_across_input_blocks", "1" + blanks_to_block_end + "xyz\n9", {r(1), skip(), r(9)}},
};

class Tokens : public testing::TestWithParam<TokenCase> {};

// Each case as the file's first token, which the layer reads before its
// buffer holds anything, and after a first token, once the buffer holds the
// file: each token then takes the path of its kind.
TEST_P(Tokens, ReadAsTheRulesSay) {
  const TokenCase& c = GetParam();
  kit::TempDir dir;
  for (const std::string first : {"", "1 "}) {
    const std::string where = first.empty() ? "first token, " : "after a first token, ";
    const std::string path = (dir.path() / ("in" + std::to_string(first.size()))).string();
    kit::write_file(path, first + c.input);
    OpenInput opened(path);
    textfile::TextFiles& files = opened.files;
    ASSERT_EQ(files.failure.code, 0);
    if (!first.empty()) {
      EXPECT_EQ(textfile::read_integer(files), 1);
    }
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      files.failure = {};
      if (step.kind == Step::skip) {
        textfile::skip_line(files);
        EXPECT_EQ(files.failure.code, 0) << where << "skip " << i;
        continue;
      }
      const std::int32_t value = textfile::read_integer(files);
      EXPECT_EQ(files.failure.code, step.code) << where << "read " << i;
      if (step.code == 0) {
        EXPECT_EQ(value, step.value) << where << "read " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TextFile, Tokens, testing::ValuesIn(token_cases),
                         [](const testing::TestParamInfo<TokenCase>& param) {
                           return std::string(param.param.name);
                         });

// Every decimal length, with and without a sign, ending just before, at and
// just after the end of the first input block, and one ending the file.
TEST(TextFileInput, TokensAroundTheEndOfABlockAndOfTheFile) {
  kit::TempDir dir;
  int files_made = 0; // a file of its own each time
  for (const std::string digits :
       {"7", "12", "1234567", "12345678", "123456789", "1234567890", "2147483648", "01234567890"}) {
    for (const std::string sign : {"", "-"}) {
      const std::string token = sign + digits;
      const long long expected = std::stoll(token);
      const bool valid = expected >= INT_MIN && expected <= INT_MAX;
      for (std::size_t end = textfile::input_block - 1; end <= textfile::input_block + 1; ++end) {
        for (const std::string after : {" 9", ""}) {
          const std::string path = (dir.path() / ("in" + std::to_string(++files_made))).string();
          std::string input(end - token.size(), ' ');
          input += token;
          input += after;
          kit::write_file(path, input);
          OpenInput opened(path);
          textfile::TextFiles& files = opened.files;
          const std::int32_t value = textfile::read_integer(files);
          std::string where = token;
          where += " ending at " + std::to_string(end) + ", then \"" + after + "\"";
          EXPECT_EQ(files.failure.code, valid ? 0 : textfile::invalid_numeric_input) << where;
          if (valid) {
            EXPECT_EQ(value, expected) << where;
          }
          files.failure = {};
          EXPECT_EQ(textfile::read_integer(files), after.empty() ? 0 : 9) << where;
          EXPECT_EQ(files.failure.code, 0) << where;
        }
      }
    }
  }
}

std::vector<textfile::TokenScan> token_scans() {
  textfile::TokenScan scans[textfile::max_token_scans];
  const int count = textfile::token_scans(scans);
  return {scans, scans + count};
}

// A run of tokens read in one call gives what one call a token gives: the
// low 16 bits of each value, the same failure at the same token (and
// nothing read past it), and the same place in the input after it, for
// runs shorter and longer than a window holds; with no storage, the same
// count and failure. Each token case; windows whose tokens stop at every
// kind of byte; then a long input of every kind of token, read at every
// offset of its first block. With every scan that the build compiled.
TEST(TextFileInput, ARunOfTokensReadsAsOneCallATokenReadsIt) {
  kit::TempDir dir;
  std::vector<std::string> inputs;
  for (const TokenCase& c : token_cases)
    inputs.push_back(c.input);
  const char* const windows[] = {
      "1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 ",
      "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 ",
      "1 2 3 4 5 6 7 8\r\n1 2 3 4 5 6 7 8 9\r\n",
      "5-3 1 2 3 4 5 6 7 8 9 10 11 12",
      "1 2 3 --3 4 5 6 7 8 9 10 11 12",
      "1 2 3 - 4 5 6 7 8 9 10 11 12 13",
      "1 2 3 -4 -5 -0 -9999999 -65536 -65537 7 8 9 10 11",
      "1 2 3 12345678 4 5 6 7 8 9 10 11",
      "1 2 2147483647 -2147483648 123456789 -1234567890 0012345678 3 4 5 6 7 8 9 10 11",
      "1 2 3 4 5 6 7 8 9 10 2147483648 11 12 13 14 15 16 17 18 19 20",
      "1 2 3 4 5 6 7 8 9 10 -2147483649 11 12 13 14 15 16 17 18 19 20",
      "1 2 3 4 5 6 7 8 9 10 00000000001 11 12 13 14 15 16 17 18 19 20",
      "1 2 3 1234567 4 5 6 7 8 9 10 11 12",
      "1 2 3 4 5 6 7 8 9 10 11 12\x1a 13 14 15 16 17 18 19",
      "1 2 3 4 5\0326 7 8 9 10 11 12 13 14 15 16", // byte 26 before the 6
      "1 2 3 4 5 6 7 8 9 10 11 12 +13 14 15 16 17 18 19 20",
      "1 2 3 4 5 6 7 8 9 10 11 $C 13 14 15 16 17 18 19 20",
      "1 2 3 4 5 6 7 8 9 10 11 12a 13 14 15 16 17 18 19 20",
      "1 2 3 4 5 6 7 8 9 10 11 0x1 13 14 15 16 17 18 19 20",
      "1\0012\0373\2004 5 6 7 8 9 10 11 12 13 14 15 16 17 18", // bytes 1, 31 and 128
      "                  1          2 3 4 5 6 7 8 9 10 11 12 13",
      "99999 65535 65536 1000000 4 5 6 7 8 9 10 11 12 13 14 15 16"};
  // Windows of one-digit tokens whole, then a token that none takes.
  std::string whole_windows;
  for (int i = 0; i < 70; ++i)
    whole_windows += std::to_string((i + 1) % 10) + " ";
  whole_windows += "x";
  // The first token of a file is read before any window: each again after one.
  for (const char* window : windows) {
    inputs.emplace_back(window);
    inputs.push_back(std::string("0 ") + window);
  }
  inputs.push_back(whole_windows);
  inputs.push_back("0 " + whole_windows);
  const char* const kinds[] = {
      "7",          "-7", "123456", "-1234567", "12345678",
      "2147483647", "+5", "$1F",    "0x10",     "00000000000000000000000000000000042",
      "\r\n",       "  ", "\x01",   "-",        "3-",
      "65535",      "0",  "-65536"};
  std::string mixed;
  for (std::size_t i = 0; mixed.size() < 3 * textfile::input_block; ++i)
    mixed += std::string(kinds[i * 7 % std::size(kinds)]) + (i % 3 == 0 ? " " : "\t");
  for (std::size_t lead = 0; lead < 40; ++lead)
    inputs.push_back(std::string(textfile::input_block - 20 + lead, ' ') + mixed + " 9x 5");
  std::vector<std::string> paths;
  for (const std::string& input : inputs) {
    paths.push_back((dir.path() / ("in" + std::to_string(paths.size()))).string());
    kit::write_file(paths.back(), input);
  }
  // Runs shorter and longer than a window's most tokens, 8 and 32, and of
  // as many as one or two windows take whole; from the
  // top of the file, whose first token is read before any window, and, as a
  // program's run starts after its first line, from the first token after
  // a line that was read and skipped, where a window starts on a token.
  constexpr std::size_t run_lengths[] = {5000, 7, 8, 9, 17, 25, 32, 33, 40, 64};
  for (const bool after_a_line : {false, true}) {
    std::vector<std::string> lined_paths;
    if (after_a_line) {
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        lined_paths.push_back(paths[i] + "-after-a-line");
        kit::write_file(lined_paths.back(), "3 100\r\n" + inputs[i]);
      }
    }
    const auto start = [&](OpenInput& opened) {
      if (after_a_line) {
        EXPECT_EQ(textfile::read_integer(opened.files), 3);
        textfile::skip_line(opened.files);
      }
    };
    for (const textfile::TokenScan& scan : token_scans()) {
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& path = after_a_line ? lined_paths[i] : paths[i];
        for (const std::size_t count : run_lengths) {
          OpenInput one(path);
          start(one);
          std::vector<std::uint16_t> expected;
          while (expected.size() < count) {
            const std::int32_t value = textfile::read_integer(one.files);
            if (one.files.failure.code != 0)
              break;
            expected.push_back(static_cast<std::uint16_t>(value));
          }
          for (const bool stored : {true, false}) {
            OpenInput run(path);
            start(run);
            // One more than the count, which must stay as it is.
            std::vector<std::uint16_t> values(count + 1, 0xABCD);
            const std::size_t read = textfile::read_integers_with(
                scan.function, run.files, stored ? values.data() : nullptr, count);
            const std::string where = std::string(scan.name) + ", " + std::to_string(count) +
                                      " of " + inputs[i].substr(0, 60) +
                                      (after_a_line ? " (after a line)" : "") +
                                      (stored ? "" : " (not stored)");
            ASSERT_EQ(read, expected.size()) << where;
            EXPECT_EQ(run.files.failure.code, one.files.failure.code) << where;
            if (stored) {
              EXPECT_EQ(values[count], 0xABCD) << where << ": stored past the count";
              values.resize(read);
              EXPECT_EQ(values, expected) << where;
            }
            EXPECT_EQ(run.files.input.next, one.files.input.next) << where;
            EXPECT_EQ(run.files.input.filled, one.files.input.filled) << where;
          }
        }
      }
    }
  }
}

// read_integers takes the widest scan that the build compiled.
TEST(TextFileInput, ARunTakesTheWidestScan) {
  EXPECT_EQ(token_scans().front().function, &textfile::scan_tokens);
}

TEST(TextFileOutput, BlocksOf128BytesReachTheFileWhenFull) {
  kit::TempDir dir;
  const std::filesystem::path path = dir.path() / "out";
  const std::string name = path.string();
  textfile::TextFiles files = textfile::files_named("unused", name.c_str());
  textfile::create_output(files);
  ASSERT_EQ(files.failure.code, 0);
  for (int i = 0; i < 127; ++i)
    textfile::write_char(files, 'a');
  EXPECT_EQ(std::filesystem::file_size(path), 0U);
  textfile::write_char(files, 'b');
  EXPECT_EQ(std::filesystem::file_size(path), 128U);
  textfile::write_integer(files, -2147483647 - 1);
  textfile::end_line(files);
  textfile::write_integer(files, 0);
  textfile::flush_output(files); // a disk file: the flush writes nothing
  EXPECT_EQ(std::filesystem::file_size(path), 128U);
  textfile::close_output(files);
  EXPECT_EQ(files.failure.code, 0);
  EXPECT_EQ(kit::read_file(path), std::string(127, 'a') + "b-2147483648\r\n0");
}

// Numbers of every length written from every place in a block: the file
// holds their text exactly, and before the close only whole blocks.
TEST(TextFileOutput, NumbersCrossingBlockEndsAreWrittenWhole) {
  kit::TempDir dir;
  const std::filesystem::path path = dir.path() / "out";
  const std::string name = path.string();
  const std::int32_t numbers[] = {INT_MIN, -1234567890, -5, 0, 7, 42, 12345, 99999999, INT_MAX};
  for (std::size_t lead = 0; lead < textfile::output_block; ++lead) {
    textfile::TextFiles files = textfile::files_named("unused", name.c_str());
    textfile::create_output(files);
    std::string expected(lead, 'a');
    for (std::size_t i = 0; i < lead; ++i)
      textfile::write_char(files, 'a');
    for (int round = 0; round < 3; ++round) {
      for (const std::int32_t number : numbers) {
        textfile::write_integer(files, number);
        textfile::write_char(files, ' ');
        expected += std::to_string(number) + " ";
      }
    }
    EXPECT_EQ(std::filesystem::file_size(path), expected.size() / 128 * 128) << lead;
    textfile::close_output(files);
    EXPECT_EQ(files.failure.code, 0);
    EXPECT_EQ(kit::read_file(path), expected) << lead;
  }
}

// A run of numbers written in one call, each after a space, from every
// place in a block: the same bytes as a space and a number at a time, and
// the same whole blocks in the file before the close.
TEST(TextFileOutput, ARunOfNumbersWritesAsASpaceAndANumberAtATime) {
  kit::TempDir dir;
  const std::uint16_t numbers[] = {0,    9,     10,    99,    100, 999,  1000,
                                   9999, 10000, 32767, 65535, 7,   12345};
  std::vector<std::uint16_t> run;
  for (int round = 0; round < 20; ++round)
    run.insert(run.end(), std::begin(numbers), std::end(numbers));
  for (std::size_t lead = 0; lead < textfile::output_block; ++lead) {
    std::string written[2];
    for (const bool at_once : {false, true}) {
      const std::filesystem::path path = dir.path() / (at_once ? "run" : "one");
      const std::string name = path.string();
      textfile::TextFiles files = textfile::files_named("unused", name.c_str());
      textfile::create_output(files);
      for (std::size_t i = 0; i < lead; ++i)
        textfile::write_char(files, 'a');
      if (at_once) {
        textfile::write_integers(files, run.data(), run.size());
      } else {
        for (const std::uint16_t number : run) {
          textfile::write_char(files, ' ');
          textfile::write_integer(files, number);
        }
      }
      written[at_once ? 1 : 0] = kit::read_file(path).value_or("none");
      textfile::close_output(files);
      EXPECT_EQ(files.failure.code, 0);
      written[at_once ? 1 : 0] += "|" + kit::read_file(path).value_or("none");
    }
    EXPECT_EQ(written[1], written[0]) << lead;
  }
}

TEST(TextFileOutput, CreateTruncatesAnOldFile) {
  kit::TempDir dir;
  const std::filesystem::path path = dir.path() / "out";
  kit::write_file(path, "a much longer old content");
  const std::string name = path.string();
  textfile::TextFiles files = textfile::files_named("unused", name.c_str());
  textfile::create_output(files);
  textfile::write_integer(files, 42);
  textfile::close_output(files);
  EXPECT_EQ(files.failure.code, 0);
  EXPECT_EQ(kit::read_file(path), "42");
}

// The system's own error numbers: the four with a message of their own keep
// it; any other is reported by its number, even one equal to a code above.
TEST(TextFileFailures, SystemErrorNumbersMapToCodes) {
  struct Row {
    int error;
    int code;
    bool os_number;
  };
#ifdef _WIN32
  const Row rows[] = {
      {2, 2, false},  {3, 3, false},    {4, 4, false},    {5, 5, false},
      {32, 32, true}, {112, 112, true}, {123, 123, true}, {183, 183, true},
  };
#else
  const Row rows[] = {
      {ENOENT, 2, false}, {ENOTDIR, 3, false}, {EMFILE, 4, false},    {ENFILE, 4, false},
      {EACCES, 5, false}, {EPERM, 5, false},   {EISDIR, 5, false},    {EIO, 5, true},
      {ENOSPC, 28, true}, {EROFS, 30, true},   {ENETDOWN, 100, true},
  };
#endif
  for (const Row& row : rows) {
    const textfile::Failure failure = textfile::native_system.failure_of(row.error);
    EXPECT_EQ(failure.code, row.code) << row.error;
    EXPECT_EQ(failure.os_number, row.os_number) << row.error;
  }
}

TEST(TextFileFailures, ReportIsExact) {
  struct Row {
    textfile::Failure failure;
    const char* second_line;
  };
  const Row rows[] = {
      {{2, false}, "File not found."},
      {{3, false}, "Invalid filename."},
      {{4, false}, "Too many open files."},
      {{5, false}, "File access denied."},
      {{100, false}, "Read beyond end of file."},
      {{101, false}, "Disk full."},
      {{106, false}, "Invalid numeric input."},
      {{5, true}, "I/O error 5."},
      {{28, true}, "I/O error 28."},
      {{106, true}, "I/O error 106."},
      {{1234, false}, "I/O error 1234."},
  };
  for (const Row& row : rows) {
    char report[textfile::report_capacity];
    const std::size_t length = textfile::format_report(report, "prog", 0x0040ABCD, row.failure);
    EXPECT_EQ(std::string(report, length), std::string("Exception EInOutError in module prog at "
                                                       "0040ABCD.\r\n") +
                                               row.second_line + "\r\n\r\n");
  }
}

TEST(TextFileFailures, OpeningAMissingFileOrADirectoryRecordsItsCode) {
  kit::TempDir dir;
  const std::string missing = (dir.path() / "missing").string();
  const std::string folder = dir.path().string();
  textfile::TextFiles files = textfile::files_named(missing.c_str(), folder.c_str());
  textfile::open_input(files);
  EXPECT_EQ(files.failure.code, textfile::file_not_found);
  EXPECT_EQ(textfile::read_integer(files), 0); // no file: nothing more to read

  textfile::TextFiles dirs = textfile::files_named(folder.c_str(), folder.c_str());
  textfile::open_input(dirs);
  EXPECT_EQ(dirs.failure.code, textfile::file_access_denied);
  dirs.failure = {};
  textfile::create_output(dirs);
  EXPECT_EQ(dirs.failure.code, textfile::file_access_denied);
}

} // namespace
