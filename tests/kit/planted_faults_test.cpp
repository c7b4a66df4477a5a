// The runner's random mode against programs with a fault planted in them
// (tests/planted/): it must find the difference, shrink it to an input of a
// few tokens, and save it as a case that replays the difference, whatever
// the jobs. The runner under test is this build's, or the Windows runner
// under wine.
#include "kit_test.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace kit_test {
namespace {

struct Planted {
  const char* name;
  const char* task;
  const char* path;
  const char* fault;
  int most_tokens = 8;      // of the shrunk input
  const char* options = ""; // of the runner, for this one
};

const Planted planted[] = {
    {"pickcheap_high_ties", "pickcheap", PICKCHEAP_HIGH_TIES,
     "equal costs taken from the highest position"},
    {"divchain_first_chain", "divchain", DIVCHAIN_FIRST_CHAIN,
     "the first of the equally long chains"},
    {"divchain_forgets_cr", "divchain", DIVCHAIN_FORGETS_CR, "line ends without their CR"},
    {"digitsum_32_bit", "digitsum", DIGITSUM_32_BIT, "a product that wraps at 32 bits"},
    {"chainstub_skips_lines", "chainstub", CHAINSTUB_SKIPS_LINES,
     "the rest of the line skipped after every value"},
    // The faults of an implementer's programs written from the manual pages.
    // The shrunk input of the forgotten cap holds its 10001 values: a few
    // runs of shrinking show that.
    {"divchain_no_cap", "divchain", DIVCHAIN_NO_CAP, "the cap of 10000 values forgotten", 10003,
     "--shrink-runs 4"},
    {"divchain_needs_input", "divchain", DIVCHAIN_NEEDS_INPUT,
     "no output file where there is no input file", 0},
    {"digitsum_hex_zeros", "digitsum", DIGITSUM_HEX_ZEROS,
     "hexadecimal leading zeros counted among the 8 digits"},
    {"pickcheap_no_cut", "pickcheap", PICKCHEAP_NO_CUT, "a token past 32 bytes read whole"},
    {"chainstub_lone_cr", "chainstub", CHAINSTUB_LONE_CR, "a lone CR taken for a line end"},
    {"chainstub_tab_in_token", "chainstub", CHAINSTUB_TAB_IN_TOKEN,
     "a tab taken for part of a token"},
    {"chainstub_wraps_64_bits", "chainstub", CHAINSTUB_WRAPS_64_BITS,
     "a decimal token's digits gathered in 64 bits that wrap"},
    {"pickcheap_wraps_32_bits", "pickcheap", PICKCHEAP_WRAPS_32_BITS,
     "a decimal token's digits gathered in 32 bits that wrap"},
    {"divchain_whole_tokens", "divchain", DIVCHAIN_WHOLE_TOKENS,
     "values read as whole tokens: a sign glued to the next value makes no integer"},
    // Found under a judge's limits, which its replay keeps.
    {"digitsum_talks", "digitsum", DIGITSUM_TALKS, "a line on standard output", 8,
     "--time-limit 20 --memory-limit 512"},
    {"pickcheap_removes_old", "pickcheap", PICKCHEAP_REMOVES_OLD,
     "an old output file removed where a failing run must leave it", 8,
     "--output-limit 1000000 --ignore-location"},
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.task << ": " << p.fault; }

class PlantedFault : public testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, IsFoundShrunkAndSaved) {
  const Planted& p = GetParam();
  if (*p.path == '\0')
    GTEST_SKIP() << "no such planted program here: its wrapper needs fork";
  kit::TempDir save;
  // The program in a folder whose name the shell must be given quoted (on
  // Linux, where the replay is run as printed).
  std::filesystem::path path = p.path;
  if (!kit::windows_programs) {
    const std::filesystem::path folder = save.path() / "the judge's programs";
    std::filesystem::create_directories(folder);
    path = folder / path.filename();
    std::filesystem::copy_file(p.path, path);
  }
  const std::string program = std::string(" --only ") + p.task + " --" + p.task + " " +
                              quoted(path.string()) + " " + p.options;
  const Ran found =
      runner("--random 1000 --seed 20261220 --save " + quoted(save.path().string()) + program);
  EXPECT_EQ(found.status, 1) << found.out;
  EXPECT_NE(found.out.find(std::string("DIFFERENT ") + p.task), std::string::npos) << found.out;
  // Shrunk to a few tokens (or no input file, where the fault needs none).
  const int tokens = saved_tokens(save.path());
  // (-1: no input file, where the fault shows without one.)
  if (p.most_tokens == 0) {
    EXPECT_EQ(tokens, -1) << found.out;
  }
  EXPECT_LE(tokens, p.most_tokens) << found.out;

  // The saved case shows the difference, and the release passes it.
  const std::string cases = " --cases " + quoted(save.path().string()) + " --only " + p.task;
  const Ran replayed = runner(cases + " --" + p.task + " " + quoted(path.string()));
  EXPECT_EQ(replayed.status, 1) << replayed.out;
  EXPECT_NE(replayed.out.find("0 passed, 1 failed"), std::string::npos) << replayed.out;
  const Ran release = runner(cases + " " + quoted(RELEASE));
  EXPECT_EQ(release.status, 0) << release.out;

  // The replay command runs as printed, in any folder (on Linux: the
  // Windows runner prints one for Windows's shell).
  const std::size_t replay = found.out.find("replay with:\n  ");
  ASSERT_NE(replay, std::string::npos) << found.out;
  const std::size_t from = replay + 15;
  const std::string command = found.out.substr(from, found.out.find('\n', from) - from);
  for (const char* limit : {"--time-limit ", "--memory-limit ", "--output-limit "})
    if (const std::size_t at = std::string(p.options).find(limit); at != std::string::npos) {
      const std::string option(p.options + at,
                               std::strcspn(p.options + at + std::strlen(limit), " ") +
                                   std::strlen(limit));
      EXPECT_NE(command.find(" " + option), std::string::npos) << option << " not in: " << command;
    }
  if (std::string(p.options).find("--ignore-location") != std::string::npos) {
    EXPECT_NE(command.find(" --ignore-location"), std::string::npos) << command;
  }
  if (!kit::windows_programs) {
    const Ran replayed_as_printed = shell("cd / && " + command);
    EXPECT_EQ(replayed_as_printed.status, 1) << command << ": " << replayed_as_printed.out;
    EXPECT_NE(replayed_as_printed.out.find("0 passed, 1 failed"), std::string::npos)
        << command << ": " << replayed_as_printed.out;
  }
}

// Runs at a time change nothing that the runner finds or prints: the same
// input found, shrunk in the same runs to the same case, one job or many.
TEST_P(PlantedFault, IsFoundTheSameWhateverTheJobs) {
  const Planted& p = GetParam();
  if (*p.path == '\0')
    GTEST_SKIP() << "no such planted program here: its wrapper needs fork";
  if (kit::windows_programs)
    GTEST_SKIP() << "cannot arise with the Windows runner, which runs one at a time";
  std::string printed[2];
  for (const int jobs : {1, 5}) {
    kit::TempDir save;
    const Ran found = runner("--random 200 --seed 9 --jobs " + std::to_string(jobs) + " --save " +
                             quoted(save.path().string()) + " --only " + p.task + " --" + p.task +
                             " " + quoted(p.path) + " " + p.options);
    std::string out = found.out;
    for (std::size_t at; (at = out.find(save.path().string())) != std::string::npos;)
      out.replace(at, save.path().string().size(), "SAVE");
    printed[jobs == 1 ? 0 : 1] = out;
  }
  EXPECT_EQ(printed[0], printed[1]);
  EXPECT_NE(printed[0].find("DIFFERENT"), std::string::npos) << printed[0];
}

INSTANTIATE_TEST_SUITE_P(Runner, PlantedFault, testing::ValuesIn(planted),
                         [](const testing::TestParamInfo<Planted>& param) {
                           return std::string(param.param.name);
                         });

} // namespace
} // namespace kit_test
