// The runner's generate mode: its test data, the same for a seed on every
// system and in the web page, replays clean and reaches every feature of
// the inputs.
#include "kit_test.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit_test {
namespace {

// The inputs of a seed are fixed: the runner and the web page both draw them
// from it, so a change to the drawing would pass each of them alone. The
// digest of each task's inputs, of --generate 3 --seed 1 (whose test folders
// are 1 to 3: the width of the count); a new task adds its row.
const std::map<std::string, std::string> seed_1_digests = {
    {"chainstub", "b2ec107a85ba62e8b170734ad55ab54de3f1886ee2c9c19fb369941d23919ab4  -\n"},
    {"digitsum", "9084e30b938473a90670d711dc205fc89ac3d42f528b96d89ddbcf0869a351e9  -\n"},
    {"divchain", "aea5d1ea22c4391a95cdc8c8d0d30317190e357f9d8f85792c94750360055370  -\n"},
    {"pickcheap", "e3fd4b19e039c3e16bf04410d40af89982dfe031bf85bbb2afe44491b9bb79b9  -\n"},
};

TEST(GenerateMode, TheInputsOfASeedStayTheSame) {
  kit::TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  const Ran generated = runner("--generate 3 " + quoted(data.string()) + " --seed 1");
  ASSERT_EQ(generated.status, 0) << generated.out;
  for (const kit::ProgramFiles& task : kit::program_table) {
    for (const char* number : {"1", "2", "3"})
      EXPECT_TRUE(std::filesystem::is_directory(data / "tests" / task.name / number))
          << task.name << "/" << number;
    const Ran digest = shell("cd " + quoted((data / "cases" / task.name).string()) +
                             " && { find . -type f \\( -name '*.in' -o -name '*.old' \\) | "
                             "LC_ALL=C sort | xargs sha256sum | sha256sum; }");
    const auto expected = seed_1_digests.find(task.name);
    if (expected == seed_1_digests.end())
      ADD_FAILURE() << task.name << " has no row in seed_1_digests; its inputs of seed 1 give {\""
                    << task.name << "\", \"" << digest.out.substr(0, digest.out.size() - 1)
                    << "\\n\"}";
    else
      EXPECT_EQ(digest.out, expected->second) << task.name;
  }
}

// Two --generate runs into one new folder: one takes it, the other is
// refused, and the folder holds the data of one seed only.
TEST(GenerateMode, TwoRunsIntoOneFolderCannotMix) {
  kit::TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  std::string command;
  for (const char* seed : {"1", "2"}) {
    for (const std::string& word : kit::launcher())
      command += quoted(word) + " ";
    command += quoted(RUNNER) + " --reference " + quoted(RELEASE) + " --generate 100 " +
               quoted(data.string()) + " --seed " + seed + " >" +
               quoted((dir.path() / seed).string()) + " 2>&1; echo \"status $?\" >>" +
               quoted((dir.path() / seed).string()) + " & ";
  }
  (void)shell(command + "wait");
  const std::string first = kit::read_file(dir.path() / "1").value_or("");
  const std::string second = kit::read_file(dir.path() / "2").value_or("");
  const bool first_won = first.find("status 0") != std::string::npos;
  EXPECT_NE(first_won, second.find("status 0") != std::string::npos) << first << "\n" << second;
  EXPECT_NE((first_won ? second : first).find("status 2"), std::string::npos) << first << second;
  std::set<std::string> seeds;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "cases"))
    if (entry.is_regular_file())
      seeds.insert(entry.path().filename().string().substr(0, 7));
  EXPECT_EQ(seeds, std::set<std::string>{first_won ? "seed_1_" : "seed_2_"});
  EXPECT_FALSE(std::filesystem::exists(data / ".contest-programs-check-generating"));
}

TEST(GenerateMode, WritesDataThatReplaysClean) {
  kit::TempDir data;
  const int per_task = kit::windows_programs ? 12 : 40;
  const Ran generated = runner("--generate " + std::to_string(per_task) + " " +
                               quoted(data.path().string()) + " --seed 3");
  ASSERT_EQ(generated.status, 0) << generated.out;
  const Ran replayed =
      runner("--cases " + quoted((data.path() / "cases").string()) + " " + quoted(RELEASE));
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  // The runner's count of the cases: every task's of the table.
  const std::string count =
      std::to_string(per_task * std::size(kit::program_table)) + " passed, 0 failed";
  EXPECT_NE(replayed.out.find(count), std::string::npos)
      << "no \"" << count << "\" in what the runner printed:\n"
      << replayed.out;

  // Each test folder, judged alone as a judging system would: the release
  // run on its input and old output file gives what expected/ says.
  int judged = 0;
  for (const kit::ProgramFiles& task : kit::program_table) {
    const kit::Program program = kit::program(task.name);
    for (const auto& entry :
         std::filesystem::directory_iterator(data.path() / "tests" / task.name)) {
      const std::filesystem::path& test = entry.path();
      const kit::Result result = kit::run_case(program, kit::read_file(test / task.input),
                                               kit::read_file(test / task.output));
      const std::string where = test.string();
      EXPECT_EQ(std::to_string(result.run.status) + "\n",
                kit::read_file(test / "expected" / "status"))
          << where;
      EXPECT_EQ(result.run.err, kit::read_file(test / "expected" / "stderr")) << where;
      EXPECT_EQ(result.output, kit::read_file(test / "expected" / task.output)) << where;
      EXPECT_EQ(result.run.out, "") << where;
      ++judged;
    }
  }
  EXPECT_EQ(judged, per_task * static_cast<int>(std::size(kit::program_table)));
  // The folders sort as numbers: zero-padded to the count's width.
  EXPECT_TRUE(std::filesystem::is_directory(data.path() / "tests" / "pickcheap" / "01"));

  // A folder that holds something already is refused, not mixed into.
  const Ran again = runner("--generate 2 " + quoted(data.path().string()) + " --seed 4");
  EXPECT_EQ(again.status, 2) << again.out;
  EXPECT_NE(again.out.find("is not empty"), std::string::npos) << again.out;
}

// With --valid, every input is within the task's rules: the release takes
// each without a failure, and none lacks its input file.
TEST(GenerateMode, MakesInputsWithinTheRulesWithValid) {
  kit::TempDir data;
  const int per_task = kit::windows_programs ? 10 : 100;
  const Ran generated = runner("--generate " + std::to_string(per_task) + " " +
                               quoted(data.path().string()) + " --valid --seed 8");
  ASSERT_EQ(generated.status, 0) << generated.out;
  for (const kit::ProgramFiles& task : kit::program_table) {
    for (const auto& entry :
         std::filesystem::directory_iterator(data.path() / "tests" / task.name)) {
      EXPECT_TRUE(std::filesystem::exists(entry.path() / task.input)) << entry.path();
      EXPECT_EQ(kit::read_file(entry.path() / "expected" / "status"), "0\n") << entry.path();
      EXPECT_EQ(kit::read_file(entry.path() / "expected" / "stderr"), "") << entry.path();
    }
  }
}

// The generators reach what they claim, as the inputs that --generate
// writes show: over 1000 inputs of a seed, each kind of blank, hexadecimal
// tokens of 7 to 10 digits (leading zeros past 8 digits among them), tokens
// past 32 bytes with more after them, counts at a table's limit with all
// their values, a lone CR inside the first line, old output files and no
// input file. Natively: the inputs are the same on every system.
TEST(GenerateMode, ReachesEveryFeatureOfTheInputs) {
  kit::TempDir data;
  const Ran generated =
      runner("--generate 1000 " + quoted(data.path().string()) + " --seed 77", true);
  ASSERT_EQ(generated.status, 0) << generated.out;
  struct Reach {
    std::map<std::string, int> inputs; // feature: the inputs that have it
  };
  std::map<std::string, Reach> reach;
  for (const kit::ProgramFiles& task : kit::program_table) {
    std::map<std::string, int>& has = reach[task.name].inputs;
    for (const auto& entry :
         std::filesystem::directory_iterator(data.path() / "tests" / task.name)) {
      if (std::filesystem::exists(entry.path() / task.output))
        ++has["an old output file"];
      const std::optional<std::string> read = kit::read_file(entry.path() / task.input);
      if (!read) {
        ++has["no input file"];
        continue;
      }
      const std::string& input = *read;
      std::set<std::string> features;
      const std::pair<const char*, char> blanks[] = {{"a tab", '\t'},      {"a byte 0", '\0'},
                                                     {"a byte 1", '\x01'}, {"a byte 31", '\x1F'},
                                                     {"a VT", '\x0B'},     {"an FF", '\x0C'}};
      for (const auto& [name, byte] : blanks)
        if (input.find(byte) != std::string::npos)
          features.insert(name);
      for (std::size_t at = 0; (at = input.find('\r', at)) != std::string::npos; ++at)
        if (at + 1 == input.size() || input[at + 1] != '\n') {
          features.insert("a lone CR");
          if (at < input.find('\n'))
            features.insert("a lone CR inside the first line");
        }
      std::vector<std::string> tokens;
      for (std::size_t i = 0; i < input.size();) {
        std::size_t end = i;
        while (end < input.size() && static_cast<unsigned char>(input[end]) > 32)
          ++end;
        if (end > i)
          tokens.push_back(input.substr(i, end - i));
        i = end > i ? end : i + 1;
      }
      for (std::size_t t = 0; t < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        if (token.size() > 32 && t + 1 < tokens.size())
          features.insert("a token past 32 bytes, not the last");
        if (token.size() >= 31 && token.size() <= 34)
          features.insert("a token of 31 to 34 bytes");
        if (token.size() > 1 && token[0] == '+' &&
            std::isdigit(static_cast<unsigned char>(token[1])))
          features.insert("a + sign");
        for (std::size_t i = 1; i + 1 < token.size(); ++i)
          if (std::isdigit(static_cast<unsigned char>(token[i - 1])) &&
              (token[i] == '-' || token[i] == '+') &&
              std::isdigit(static_cast<unsigned char>(token[i + 1])))
            features.insert("a sign glued to a value");
        // A decimal token past every range: its significant digits, and
        // what a digit accumulator of 32 and of 64 bits makes of it.
        const std::size_t first = token[0] == '-' || token[0] == '+' ? 1 : 0;
        if (token.size() > first &&
            token.find_first_not_of("0123456789", first) == std::string::npos) {
          const std::string digits =
              token.substr(std::min(token.find_first_not_of('0', first), token.size()));
          std::uint32_t low32 = 0;
          std::uint64_t low64 = 0;
          for (const char c : digits) {
            low32 = low32 * 10 + static_cast<std::uint32_t>(c - '0');
            low64 = low64 * 10 + static_cast<std::uint64_t>(c - '0');
          }
          if (digits.size() >= 11 && digits.size() <= 32)
            features.insert("a decimal token of 11 to 32 significant digits");
          const bool past32 = digits.size() > 10 || (digits.size() == 10 && digits >= "4294967296");
          const bool past64 =
              digits.size() > 20 || (digits.size() == 20 && digits >= "18446744073709551616");
          if (past32 && low32 < 1000)
            features.insert("a decimal value that 32 bits wrap into the range");
          if (past64 && low64 < 1000)
            features.insert("a decimal value that 64 bits wrap into the range");
        }
        std::size_t i = token[0] == '-' || token[0] == '+' ? 1 : 0;
        if (token.compare(i, 2, "0x") == 0 || token.compare(i, 2, "0X") == 0)
          i += 2;
        else if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X'))
          ++i;
        else
          continue;
        const std::string digits = token.substr(i);
        if (digits.empty() ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
          continue;
        const std::size_t significant =
            digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
        features.insert("hexadecimal of " + std::to_string(digits.size()) + " digits");
        if (digits.size() > 8 && significant <= 8)
          features.insert("hexadecimal with leading zeros past 8 digits");
      }
      // A count at the table's limit (10000 values) with all its values.
      if (!tokens.empty() && tokens[0].size() <= 6 &&
          tokens[0].find_first_not_of("0123456789") == std::string::npos &&
          std::stol(tokens[0]) >= 10000 &&
          tokens.size() > static_cast<std::size_t>(std::stol(tokens[0])))
        features.insert("a count of 10000 or more with its values");
      // pickcheap's budget at what the cheapest k costs add up to, or one
      // off it, where a fault at the edge of the budget shows.
      if (std::string(task.name) == "pickcheap" && tokens.size() >= 3 &&
          std::all_of(tokens.begin(), tokens.end(), [](const std::string& token) {
            return token.size() <= 9 && token.find_first_not_of("0123456789") == std::string::npos;
          })) {
        std::vector<long> costs;
        for (std::size_t t = 2; t < tokens.size(); ++t)
          costs.push_back(std::stol(tokens[t]));
        std::sort(costs.begin(), costs.end());
        const long budget = std::stol(tokens[1]);
        long sum = 0;
        for (const long cost : costs) {
          sum += cost;
          if (cost > 0 && (budget == sum || budget == sum - 1))
            features.insert("a budget at a sum of the cheapest costs, or one below");
        }
      }
      for (const std::string& feature : features)
        ++has[feature];
    }
  }
  // What each task's inputs must reach, at least 5 times in 1000.
  const std::vector<std::string> every = {"a tab",
                                          "a byte 0",
                                          "a byte 1",
                                          "a byte 31",
                                          "a VT",
                                          "an FF",
                                          "a lone CR",
                                          "an old output file",
                                          "no input file",
                                          "a token past 32 bytes, not the last",
                                          "a token of 31 to 34 bytes",
                                          "a + sign",
                                          "a decimal token of 11 to 32 significant digits",
                                          "a decimal value that 32 bits wrap into the range",
                                          "a decimal value that 64 bits wrap into the range"};
  const std::vector<std::string> tokens_rules = {
      "hexadecimal of 7 digits", "hexadecimal of 8 digits", "hexadecimal of 9 digits",
      "hexadecimal of 10 digits", "hexadecimal with leading zeros past 8 digits"};
  const std::map<std::string, std::vector<std::string>> also = {
      {"divchain", {"a count of 10000 or more with its values", "a sign glued to a value"}},
      {"pickcheap",
       {"a count of 10000 or more with its values", "a lone CR inside the first line"}},
      {"chainstub", {"a lone CR inside the first line"}},
  };
  for (const kit::ProgramFiles& task : kit::program_table) {
    std::vector<std::string> wanted = every;
    if (std::string(task.name) != "divchain") // it reads decimal tokens only
      wanted.insert(wanted.end(), tokens_rules.begin(), tokens_rules.end());
    if (also.contains(task.name))
      wanted.insert(wanted.end(), also.at(task.name).begin(), also.at(task.name).end());
    for (const std::string& feature : wanted)
      EXPECT_GE(reach[task.name].inputs[feature], 5) << task.name << ": " << feature;
  }
}

} // namespace
} // namespace kit_test
