// The runner's validate mode: what it says of each input file, of either
// layout of folders, and what it refuses, with the exit status of each.
#include "kit_test.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace kit_test {
namespace {

// The lines of text, each without its line end, and with / for the \\ of
// the Windows runner's paths below a folder given.
std::set<std::string> lines_of(const std::string& text) {
  // A set forgets the order of the lines and joins equal ones, so callers compare what was said
  // and not in which order the runner walked the folders. A line printed twice passes unseen here;
  // the counts in the summary line are what would show it.
  std::set<std::string> lines;
  std::istringstream in(text);
  // getline gives no extra empty line for the line end that closes the text. An empty line in the
  // middle would be kept as an empty string, and would fail a comparison with a set that has none.
  for (std::string line; std::getline(in, line);) {
    // The path ends at the first colon followed by a space, so the colon of a Windows drive, as in
    // C:\, does not end it. A line without that mark, such as `78 valid, 66 invalid`, makes find
    // return npos, and min turns that into the whole line, which keeps the iterator below within
    // the string.
    const std::size_t path_end = std::min(line.find(": "), line.size());
    // The replacement stops where the path ends because the message after it may hold backslashes
    // that count: in "chainstub/byte_order_mark.in: ... `\xEF\xBB\xBF1`, is not an integer" they
    // are the runner's own spelling of bytes and must stay.
    std::replace(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(path_end), '\\', '/');
    lines.insert(line);
  }
  return lines;
}

// The file at path, with its folders.
void put(const std::filesystem::path& path, const std::string& bytes) {
  // The folders come first, since writing a file does not make its parents. Folders that exist
  // already are no error, so several files can be put in one folder, in any order.
  std::filesystem::create_directories(path.parent_path());
  kit::write_file(path, bytes);
}

// Every case file of the release that breaks a rule breaks the one that its
// name says (an item count of 0, a budget past 16 bits, a cost past 10000, a
// token that is no integer, a product of eight digits, a 0 before
// divchain's last value...), at its place; every other case is within the
// rules.
TEST(ValidateMode, FindsTheRuleThatEachCaseFileBreaks) {
  // Each row is one line of the output, its literal split in two where it
  // is long.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const std::set<std::string> expected = {
      "chainstub/byte_order_mark.in: outside chainstub's rules at line 1, column 1 (byte 0): the "
      "count, `\\xEF\\xBB\\xBF1`, is not an integer",
      "chainstub/count_65537_malformed_value.in: outside chainstub's rules at line 2, column 1 "
      "(byte 6): value 1, `x`, is not an integer",
      "chainstub/count_minus_one_malformed_value.in: outside chainstub's rules at line 1, column 1 "
      "(byte 0): the count -1, 65535 in its low 16 bits, is above 10000",
      "chainstub/count_minus_one_reads_65535_values.in: outside chainstub's rules at line 1, "
      "column 1 (byte 0): the count -1, 65535 in its low 16 bits, is above 10000",
      "chainstub/count_starts_with_letter.in: outside chainstub's rules at line 1, column 1 (byte "
      "0): the count, `a1`, is not an integer",
      "chainstub/malformed_count.in: outside chainstub's rules at line 1, column 1 (byte 0): the "
      "count, `1a`, is not an integer",
      "chainstub/malformed_value.in: outside chainstub's rules at line 2, column 3 (byte 4): value "
      "2, `2a`, is not an integer",
      "chainstub/malformed_value_leaves_old_output.in: outside chainstub's rules at line 2, column "
      "3 (byte 4): value 2, `x`, is not an integer",
      "chainstub/value_of_eleven_significant_digits.in: outside chainstub's rules at line 2, "
      "column 3 (byte 5): value 2, `10000000000`, is outside -2147483648 to 2147483647",
      "chainstub/value_out_of_range.in: outside chainstub's rules at line 2, column 3 (byte 4): "
      "value 2, `2147483648`, is outside -2147483648 to 2147483647",
      "chainstub/value_wrapping_32_bits.in: outside chainstub's rules at line 2, column 3 (byte "
      "5): value 2, `4294967297`, is outside -2147483648 to 2147483647",
      "chainstub/value_wrapping_64_bits.in: outside chainstub's rules at line 2, column 3 (byte "
      "5): value 2, `18446744073709551617`, is outside -2147483648 to 2147483647",
      "digitsum/byte_order_mark.in: outside digitsum's rules at line 1, column 1 (byte 0): factor "
      "1, `\\xEF\\xBB\\xBF2`, is not an integer",
      "digitsum/commas_make_one_token.in: outside digitsum's rules at line 1, column 1 (byte 0): "
      "factor 1, `2,3,4`, is not an integer",
      "digitsum/digit_then_letter.in: outside digitsum's rules at line 1, column 1 (byte 0): "
      "factor 1, `2a`, is not an integer",
      "digitsum/eight_digits.in: outside digitsum's rules at line 1, column 1 (byte 0): the "
      "product 99999999 has more than 7 digits",
      "digitsum/factor_of_eleven_significant_digits.in: outside digitsum's rules at line 1, column "
      "5 (byte 4): factor 3, `10000000000`, is outside -2147483648 to 2147483647",
      "digitsum/factor_wrapping_32_bits.in: outside digitsum's rules at line 1, column 5 (byte 4): "
      "factor 3, `4294967297`, is outside -2147483648 to 2147483647",
      "digitsum/factor_wrapping_64_bits.in: outside digitsum's rules at line 1, column 5 (byte 4): "
      "factor 3, `18446744073709551617`, is outside -2147483648 to 2147483647",
      "digitsum/first_factor_out_of_range.in: outside digitsum's rules at line 1, column 1 (byte "
      "0): factor 1, `2147483648`, is outside -2147483648 to 2147483647",
      "digitsum/malformed_factor_leaves_old_output.in: outside digitsum's rules at line 1, column "
      "5 (byte 4): factor 3, `x`, is not an integer",
      "digitsum/malformed_third_factor_on_next_line.in: outside digitsum's rules at line 2, column "
      "1 (byte 4): factor 3, `4x`, is not an integer",
      "digitsum/max_int_cubed.in: outside digitsum's rules at line 1, column 1 (byte 0): the "
      "product 9903520300447984150353281023 has more than 7 digits",
      "digitsum/min_int_cubed.in: outside digitsum's rules at line 1, column 1 (byte 0): the "
      "product -9903520314283042199192993792 is below 0",
      "digitsum/mixed_signs_28_digits.in: outside digitsum's rules at line 1, column 1 (byte 0): "
      "the product 9903520305059670164485701632 has more than 7 digits",
      "digitsum/negative_product.in: outside digitsum's rules at line 1, column 1 (byte 0): the "
      "product -6 is below 0",
      "digitsum/ten_digits.in: outside digitsum's rules at line 1, column 1 (byte 0): the product "
      "2147483647 has more than 7 digits",
      "digitsum/wrapping_product.in: outside digitsum's rules at line 1, column 1 (byte 0): the "
      "product 4294967296 has more than 7 digits",
      "divchain/control_byte_ends_values.in: outside divchain's rules at line 2, column 4 (byte "
      "6): value 2 is followed by `\\x01`, not by a separator",
      "divchain/count_malformed.in: outside divchain's rules at line 1, column 1 (byte 0): the "
      "count, `x5`, is not an integer",
      "divchain/count_out_of_range.in: outside divchain's rules at line 1, column 1 (byte 0): the "
      "count, `2147483648`, is outside -2147483648 to 2147483647",
      "divchain/ctrl_z_ends_input.in: outside divchain's rules at line 1, column 6 (byte 5): value "
      "3 is missing: the count is 3, and 2 values follow it",
      "divchain/empty_input.in: outside divchain's rules at line 1, column 1 (byte 0): the input "
      "holds no count",
      "divchain/fewer_values_than_count.in: outside divchain's rules at line 1, column 6 (byte 5): "
      "value 3 is missing: the count is 5, and 2 values follow it",
      "divchain/hexadecimal_ends_values.in: outside divchain's rules at line 2, column 3 (byte 5): "
      "value 2 is 0, and only the last value may be 0",
      "divchain/min_int_by_minus_one.in: outside divchain's rules at line 1, column 6 (byte 5): "
      "value 2 is -2147483648 after the -1 of value 1, which it cannot be divided by",
      "divchain/sign_apart_from_digits.in: outside divchain's rules at line 1, column 5 (byte 4): "
      "value 2, `-`, is not an integer",
      "divchain/sign_glued_to_a_value.in: outside divchain's rules at line 1, column 4 (byte 3): "
      "value 1 is followed by `-`, not by a separator",
      "divchain/value_just_past_the_range_ends_values.in: outside divchain's rules at line 1, "
      "column 7 (byte 6): value 3, `2147483648`, is outside -2147483648 to 2147483647",
      "divchain/value_malformed_ends_values.in: outside divchain's rules at line 1, column 7 (byte "
      "6): value 3, `x`, is not an integer",
      "divchain/value_out_of_range_ends_values.in: outside divchain's rules at line 1, column 5 "
      "(byte 4): value 2, `2147483648`, is outside -2147483648 to 2147483647",
      "divchain/value_with_letters_ends_values.in: outside divchain's rules at line 1, column 6 "
      "(byte 5): value 2 is followed by `a`, not by a separator",
      "divchain/value_wrapping_32_bits_ends_values.in: outside divchain's rules at line 1, column "
      "5 (byte 4): value 2, `4294967298`, is outside -2147483648 to 2147483647",
      "divchain/value_wrapping_64_bits_ends_values.in: outside divchain's rules at line 1, column "
      "5 (byte 4): value 2, `18446744073709551618`, is outside -2147483648 to 2147483647",
      "divchain/values_past_10000_unread.in: outside divchain's rules at line 1, column 1 (byte "
      "0): the count 10001 is above 10000",
      "divchain/zero_as_divisor.in: outside divchain's rules at line 1, column 3 (byte 2): value 1 "
      "is 0, and only the last value may be 0",
      "pickcheap/32767_items_the_last_decisive.in: outside pickcheap's rules at line 1, column 1 "
      "(byte 0): the item count N, 32767, is above 10000",
      "pickcheap/budget_32768_is_negative.in: outside pickcheap's rules at line 1, column 3 (byte "
      "2): the budget K, 32768, is outside -32768 to 32767",
      "pickcheap/budget_low_16_bits.in: outside pickcheap's rules at line 1, column 3 (byte 2): "
      "the budget K, 65541, is outside -32768 to 32767",
      "pickcheap/byte_order_mark.in: outside pickcheap's rules at line 1, column 1 (byte 0): the "
      "item count N, `\\xEF\\xBB\\xBF1`, is not an integer",
      "pickcheap/cost_above_10000_is_an_ordinary_cost.in: outside pickcheap's rules at line 2, "
      "column 1 (byte 8): cost 1, 10001, is above 10000",
      "pickcheap/cost_just_below_the_range.in: outside pickcheap's rules at line 2, column 3 (byte "
      "8): cost 2, `-2147483649`, is outside -2147483648 to 2147483647",
      "pickcheap/cost_low_16_bits.in: outside pickcheap's rules at line 2, column 1 (byte 4): cost "
      "1, 65537, is above 10000",
      "pickcheap/cost_minus_one_is_65535.in: outside pickcheap's rules at line 1, column 3 (byte "
      "2): the budget K, 70000, is outside -32768 to 32767",
      "pickcheap/cost_of_eleven_significant_digits.in: outside pickcheap's rules at line 2, column "
      "3 (byte 8): cost 2, `10000000000`, is outside -2147483648 to 2147483647",
      "pickcheap/cost_out_of_range.in: outside pickcheap's rules at line 2, column 1 (byte 5): "
      "cost 1, `2147483648`, is outside -2147483648 to 2147483647",
      "pickcheap/cost_wrapping_32_bits.in: outside pickcheap's rules at line 2, column 3 (byte 8): "
      "cost 2, `4294967297`, is outside -2147483648 to 2147483647",
      "pickcheap/cost_wrapping_64_bits.in: outside pickcheap's rules at line 2, column 3 (byte 8): "
      "cost 2, `18446744073709551617`, is outside -2147483648 to 2147483647",
      "pickcheap/count_32768_is_negative.in: outside pickcheap's rules at line 1, column 1 (byte "
      "0): the item count N, 32768, is above 10000",
      "pickcheap/count_low_16_bits.in: outside pickcheap's rules at line 1, column 1 (byte 0): the "
      "item count N, 65538, is above 10000",
      "pickcheap/count_negative.in: outside pickcheap's rules at line 1, column 1 (byte 0): the "
      "item count N, -1, is below 1",
      "pickcheap/count_zero.in: outside pickcheap's rules at line 1, column 1 (byte 0): the item "
      "count N, 0, is below 1",
      "pickcheap/malformed_budget.in: outside pickcheap's rules at line 1, column 3 (byte 2): the "
      "budget K, `1x`, is not an integer",
      "pickcheap/malformed_cost_leaves_old_output.in: outside pickcheap's rules at line 2, column "
      "3 (byte 7): cost 2, `12a`, is not an integer",
      "pickcheap/malformed_count.in: outside pickcheap's rules at line 1, column 1 (byte 0): the "
      "item count N, `x`, is not an integer",
      "pickcheap/malformed_count_creates_no_output.in: outside pickcheap's rules at line 1, column "
      "1 (byte 0): the item count N, `--`, is not an integer",
      "78 valid, 66 invalid",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  const Ran ran = runner("--validate --quiet " + quoted(CASES));
  // Status 1 means that the inputs were read and at least one is outside its rules. Status 0 is
  // for inputs that are all within them, and 2 for a request that the runner refuses.
  EXPECT_EQ(ran.status, 1) << ran.out;
  std::set<std::string> said;
  // Each line is taken by value because the elements of a set are const, and the path is cut from
  // the copy below.
  for (std::string line : lines_of(ran.out)) {
    // The runner prints each path below the folder it was given, and expected holds the part after
    // it, so the rows do not depend on where the cases lie. The prefix can end in / on either
    // system because lines_of has already turned the separators.
    const std::string prefix = std::string(CASES) + "/";
    // rfind with position 0 looks at the start of the line alone, so the folder's name further on
    // in a message is not cut. The summary line has no such prefix and goes into the set as it is.
    if (line.rfind(prefix, 0) == 0)
      line.erase(0, prefix.size());
    said.insert(line);
  }
  // Equality fails on a missing line as well as on an extra one. A new case file that is within
  // the rules raises the 78; one that breaks a rule needs a row of its own and raises the 66,
  // which is the number of rows above the summary. Because of --quiet a valid file has no row, and
  // shows in the count alone.
  EXPECT_EQ(said, expected);
}

// A judge's test folders (tests/TASK/N/INPUT) and case files (cases/TASK/
// NAME.in), in one folder with files that are no input; a file named as a
// task's input; with --only, the inputs of that task alone, and a file of
// any name taken as its input.
TEST(ValidateMode, ReadsEveryLayoutOfInputs) {
  kit::TempDir dir;
  // The space and the letter outside ASCII take the name through the shell's quoting, the runner's
  // arguments and its output: the expected lines below hold the same folder name, so a name
  // changed on the way fails the comparison.
  const std::filesystem::path data = dir.path() / "data é";
  // A budget of 5 and two costs, 1 and 2: within the rules. The lines end in \r\n, which must pass
  // as separators and not as part of a token.
  put(data / "tests" / "pickcheap" / "1" / "olymp.in", "2 5\r\n1 2\r\n");
  // An expected output lies below a task's folder too, but is no input: were it read as one, the
  // counts below would be higher.
  put(data / "tests" / "pickcheap" / "1" / "expected" / "olymp.out", "2\r\n1 2");
  put(data / "tests" / "pickcheap" / "2" / "olymp.in", "2 5\r\n1 10001\r\n");
  put(data / "cases" / "divchain" / "chain.in", "2\r\n0 0\r\n");
  put(data / "cases" / "divchain" / "chain.out", "0\r\n");
  // Passed over when its folder is walked, yet taken as an input by the last run of this test,
  // which names it together with a task.
  put(data / "README", "made by hand\n");
  const std::string folder = (data).string();
  const Ran all = runner("--validate " + quoted(folder));
  EXPECT_EQ(all.status, 1) << all.out;
  // Three of the six files are inputs: one valid and two invalid. Without --quiet the valid one
  // has a line too, and the whole set is compared, so a line for any of the other three files
  // would fail here.
  EXPECT_EQ(lines_of(all.out),
            (std::set<std::string>{
                folder + "/cases/divchain/chain.in: outside divchain's rules at line 2, column 1 "
                         "(byte 3): value 1 is 0, and only the last value may be 0",
                folder + "/tests/pickcheap/1/olymp.in: within pickcheap's rules",
                folder + "/tests/pickcheap/2/olymp.in: outside pickcheap's rules at line 2, "
                         "column 3 (byte 7): cost 2, 10001, is above 10000",
                "1 valid, 2 invalid"}));
  // A folder further down serves as well as the top one: the task is still found from the path,
  // and the divchain case, which lies outside it, is not counted. The valid file loses its line to
  // --quiet but stays in the summary.
  const Ran quiet = runner("--validate --quiet " + quoted(folder + "/tests"));
  EXPECT_EQ(quiet.status, 1) << quiet.out;
  EXPECT_EQ(lines_of(quiet.out),
            (std::set<std::string>{folder + "/tests/pickcheap/2/olymp.in: outside pickcheap's "
                                            "rules at line 2, column 3 (byte 7): cost 2, "
                                            "10001, is above 10000",
                                   "1 valid, 1 invalid"}));
  // A single file, with no --only: its name, olymp.in, is one that a task reads. With nothing
  // invalid the status is 0.
  const Ran one = runner("--validate " + quoted(folder + "/tests/pickcheap/1/olymp.in"));
  EXPECT_EQ(one.status, 0) << one.out;
  EXPECT_NE(one.out.find("1 valid, 0 invalid"), std::string::npos) << one.out;
  // The divchain case is left out and not counted as valid or invalid, so the 2 invalid of the
  // first run become 1.
  const Ran only = runner("--validate --only pickcheap " + quoted(folder));
  EXPECT_EQ(only.status, 1) << only.out;
  EXPECT_NE(only.out.find("1 valid, 1 invalid"), std::string::npos) << only.out;
  // With a file given by name, --only says which task's rules to use, whatever the file is called.
  // The status is therefore 1, a verdict on the content, and not the 2 that a file of an unknown
  // name gets without --only. The first token, `made`, stands where chainstub's count should be.
  const Ran named = runner("--validate --only chainstub " + quoted(folder + "/README"));
  EXPECT_EQ(named.status, 1) << named.out;
  EXPECT_NE(named.out.find("README: outside chainstub's rules at line 1, column 1 (byte 0): the "
                           "count, `made`, is not an integer"),
            std::string::npos)
      << named.out;
}

// What the validate mode cannot take is said, with status 2.
TEST(ValidateMode, RefusesWhatItCannotValidate) {
  kit::TempDir dir;
  const std::string root = dir.path().string();
  // The folder is empty of inputs, not of files: a file that no task reads must not make it pass
  // as validated with nothing found.
  put(dir.path() / "empty" / "notes.txt", "");
  // The folder other is no task's name, so nothing tells whose rules x.in should keep. It is
  // refused even under --only digitsum, where the inputs of the other known tasks are just left
  // out.
  put(dir.path() / "odd" / "other" / "x.in", "1\n");
  // The content would do as a number; it is the name that is refused, since neither a task's
  // folder nor --only says whose input it is.
  put(dir.path() / "notes.txt", "1\n");
  const struct {
    // What follows the runner on its command line, with the paths already quoted.
    std::string arguments;
    // A part of the message that must appear. It leaves out the temporary folder, whose path
    // differs from run to run.
    std::string said;
  } rows[] = {
      {"--validate", "--validate needs the input files or folders to validate"},
      {"--validate " + quoted(root + "/nowhere"), "/nowhere: no such file or folder"},
      {"--validate " + quoted(root + "/empty"), "/empty: holds no input of a task"},
      {"--validate --only digitsum " + quoted(root + "/odd"),
       "a .in file in a folder named for no task"},
      {"--validate " + quoted(root + "/notes.txt"), "notes.txt: no task reads a file of that name"},
      {"--validate --random 5 " + quoted(root), "--validate runs no program"},
      {"--quiet", "--quiet is for --validate"},
  };
  for (const auto& row : rows) {
    const Ran ran = runner(row.arguments);
    // Every refusal ends with the same status, so the text checked next is what shows that the row
    // met its own refusal and not another one. No row may end with 1, which would read as a
    // verdict on an input.
    EXPECT_EQ(ran.status, 2) << row.arguments << ": " << ran.out;
    EXPECT_NE(ran.out.find(row.said), std::string::npos) << row.arguments << ": " << ran.out;
  }
  // A device is no input (on Linux, where /dev/null is one).
  if (!kit::windows_programs) {
    const Ran device = runner("--validate /dev/null");
    EXPECT_EQ(device.status, 2) << device.out;
    // The message is about the kind of thing the path is. It differs from the one for a path that
    // does not exist and from the one for a file whose name no task reads.
    EXPECT_NE(device.out.find("/dev/null: neither a file nor a folder"), std::string::npos)
        << device.out;
  }
}

// The test data that --generate writes with --valid is within the rules,
// every file of it; without --valid, some of it is not.
TEST(ValidateMode, ValidatesTheDataThatGenerateWrites) {
  kit::TempDir dir;
  const std::string valid = (dir.path() / "valid").string();
  // ASSERT and not EXPECT, since without the generated data the runs below would have nothing to
  // judge.
  ASSERT_EQ(runner("--generate 20 " + quoted(valid) + " --valid --seed 3").status, 0);
  const Ran within = runner("--validate --quiet " + quoted(valid));
  EXPECT_EQ(within.status, 0) << within.out;
  // With --quiet and nothing invalid, the summary is the whole output, so it is compared entire.
  // The 160 is 8 files for each of the 20 asked for, and must change with that number; it also
  // shows that the files were really found and read.
  EXPECT_EQ(within.out, "160 valid, 0 invalid\n");
  // A folder of its own keeps the two sets of data apart; files left from the valid set would be
  // judged with the new ones.
  const std::string any = (dir.path() / "any").string();
  // The same count and seed as before, so --valid is the one difference between the two sets.
  ASSERT_EQ(runner("--generate 20 " + quoted(any) + " --seed 3").status, 0);
  const Ran mixed = runner("--validate --quiet " + quoted(any));
  // Status 1 needs just one input outside the rules. How many there are depends on what the seed
  // gives, so no number is fixed here.
  EXPECT_EQ(mixed.status, 1) << mixed.out;
}

} // namespace
} // namespace kit_test
