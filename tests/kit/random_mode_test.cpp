// The runner's random mode against the release's own programs (no
// difference), its seeds, its shrinking and --keep-going.
#include "kit_test.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace kit_test {
namespace {

TEST(RandomMode, FindsNoDifferenceInTheReleaseItself) {
  const Ran ran = runner("--random " + std::to_string(inputs) + " --seed 5 " + quoted(RELEASE));
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_EQ(ran.out.find("DIFFERENT"), std::string::npos) << ran.out;
}

TEST(RandomMode, TheSameSeedGivesTheSameInputsOnEverySystem) {
  // The runner under test, and this machine's own, each with its programs.
  kit::TempDir first, second;
  EXPECT_EQ(runner("--generate 20 " + quoted(first.path().string()) + " --seed 11").status, 0);
  EXPECT_EQ(runner("--generate 20 " + quoted(second.path().string()) + " --seed 11", true).status,
            0);
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(first.path())) {
    if (!entry.is_regular_file())
      continue;
    ++files;
    const auto relative = std::filesystem::relative(entry.path(), first.path());
    // A test folder's standard error names the program's own file, with
    // ".exe" on Windows; everything else is the same byte for byte.
    const auto own_name = [&](std::optional<std::string> bytes) {
      if (bytes && entry.path().filename() == "stderr")
        for (const char* suffix : {".exe at ", ".wasm at "})
          if (const std::size_t at = bytes->find(suffix); at != std::string::npos)
            bytes->replace(at, std::strlen(suffix), " at ");
      return bytes;
    };
    EXPECT_EQ(own_name(kit::read_file(entry.path())),
              own_name(kit::read_file(second.path() / relative)))
        << relative;
  }
  EXPECT_GT(files, 0);
}

// A shrink ends at the smallest input that still shows the fault, in the
// order of size and then of bytes: for these faults, the one input below.
TEST(RandomMode, ShrinksToTheSmallestInputThatShowsTheFault) {
  const struct {
    const char* task;
    const char* path;
    std::string input;
  } rows[] = {
      {"pickcheap", PICKCHEAP_NO_CUT, std::string(32, '0') + "1"}, // N 0 and a budget of 1
      {"digitsum", DIGITSUM_HEX_ZEROS, "(x, X or $)000000000"},
      {"digitsum", DIGITSUM_TALKS, ""},
  };
  for (const auto& row : rows) {
    if (*row.path == '\0')
      continue; // a wrapper, on Linux only
    kit::TempDir save;
    const Ran found =
        runner("--random 1000 --seed 20261220 --save " + quoted(save.path().string()) + " --only " +
               row.task + " --" + row.task + " " + quoted(row.path));
    std::optional<std::string> saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(save.path()))
      if (entry.path().extension() == ".in")
        saved = kit::read_file(entry.path());
    // A prefix of hexadecimal and 9 zeros: which prefix depends on the
    // input found, since no edit turns one prefix into another.
    if (row.input.rfind("(x, X or $)", 0) == 0) {
      EXPECT_TRUE(saved && saved->size() == 10 &&
                  std::string("xX$").find((*saved)[0]) != std::string::npos &&
                  saved->substr(1) == "000000000")
          << found.out;
    } else {
      EXPECT_EQ(saved, row.input) << row.path << ": " << found.out;
    }
  }
}

// With --keep-going every input of the count is run: a program that differs
// on every input differs on all of them, the first shrunk and the rest
// saved as they were.
TEST(RandomMode, KeepsGoingOverEveryInputWithKeepGoing) {
  kit::TempDir save;
  const int count = kit::windows_programs ? 8 : 40;
  const Ran found = runner("--random " + std::to_string(count) + " --keep-going --seed 6 --save " +
                           quoted(save.path().string()) + " --only digitsum --digitsum " +
                           quoted(DIGITSUM_TALKS));
  EXPECT_EQ(found.status, 1) << found.out;
  const std::string said =
      "digitsum: " + std::to_string(count) + " of " + std::to_string(count) + " inputs differed";
  EXPECT_NE(found.out.find(said), std::string::npos) << found.out;
  std::set<std::string> cases;
  for (const auto& entry : std::filesystem::directory_iterator(save.path() / "digitsum"))
    cases.insert(entry.path().stem().string());
  EXPECT_EQ(cases.size(), static_cast<std::size_t>(count)) << found.out;
}

// Shrinking a difference that only an input of many items shows (here one
// of 32767 items or so) takes memory of the input's size, not of the runs or
// of the candidates: it finishes under an address-space limit of 1 GiB.
TEST(RandomMode, ShrinksALargeInputInLittleMemory) {
  if (kit::windows_programs)
    GTEST_SKIP() << "wine needs more address space than the limit; the shrink is the same";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "cannot arise under AddressSanitizer, whose shadow memory needs terabytes of "
                  "address space";
#endif
  kit::TempDir save;
  const Ran found =
      shell("prlimit --as=1073741824 " + quoted(RUNNER) + " --reference " + quoted(RELEASE) +
            " --random 1000 --seed 20261220 --save " + quoted(save.path().string()) +
            " --only pickcheap --pickcheap " + quoted(PICKCHEAP_REFUSES_LARGE));
  EXPECT_EQ(found.status, 1) << found.out;
  EXPECT_NE(found.out.find("DIFFERENT pickcheap"), std::string::npos) << found.out;
  const int tokens = saved_tokens(save.path());
  EXPECT_GE(tokens, 1) << found.out;
  EXPECT_LE(tokens, 8) << found.out;
}

} // namespace
} // namespace kit_test
