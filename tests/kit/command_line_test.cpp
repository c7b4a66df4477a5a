// The runner's command line: what is wrong with one is named, with the
// usage and exit status 2.
#include "kit_test.hpp"
#include "options.hpp"
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kit_test {
namespace {

// A wrong command line names what is wrong, with its option, and exits
// with status 2; --help lists every option and exits with 0.
TEST(CommandLine, NamesWhatIsWrong) {
  const struct {
    const char* arguments;
    const char* said;
  } rows[] = {
      {"--random -5", "--random takes a whole number of 1 or more, not \"-5\""},
      {"--random 0", "--random takes a whole number of 1 or more, not \"0\""},
      {"--random 5x", "--random takes a whole number of 1 or more, not \"5x\""},
      {"--seed -1", "--seed takes a whole number from 0 to 18446744073709551615, not \"-1\""},
      {"--seed 18446744073709551616",
       "--seed takes a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
      {"--only chainstub --chainstub 'python3 sol.py'", "no program chainstub: no file "},
      {"--only chainstub /nowhere", "no program chainstub: none of "},
      {"--only nosuch", "--only: no task \"nosuch\"; the tasks are "},
      {"--bogus 1", "no option --bogus"},
      {"--cases", "--cases needs a value"},
      {"--generate 5", "--generate needs a count and a folder"},
      {"--shrink-runs x", "--shrink-runs takes a whole number, not \"x\""},
      {"--memory-limit 0", "--memory-limit takes a whole number of 1 or more, not \"0\""},
      {"--time-limit 0", "--time-limit takes seconds above 0 (fractions too), not \"0\""},
      {"--time-limit 5x", "--time-limit takes seconds above 0 (fractions too), not \"5x\""},
      {"--cpu-limit 0", "--cpu-limit takes seconds above 0 (fractions too), not \"0\""},
      {"--cpu-limit 5x", "--cpu-limit takes seconds above 0 (fractions too), not \"5x\""},
      {"--output-limit 0", "--output-limit takes a whole number of 1 or more, not \"0\""},
      {"--jobs 0", "--jobs takes a whole number of 1 or more, not \"0\""},
      {"one two", "a second programs folder, \"two\""},
  };
  for (const auto& row : rows) {
    const Ran ran = runner(row.arguments);
    EXPECT_EQ(ran.status, 2) << row.arguments;
    EXPECT_NE(ran.out.find(std::string("contest-programs-check: ") + row.said), std::string::npos)
        << row.arguments << ": " << ran.out;
  }
  // A program given with its interpreter: how to give it.
  const Ran interpreted = runner("--only chainstub --chainstub 'python3 sol.py'");
  EXPECT_NE(interpreted.out.find("sol.py (a program run by an interpreter is given as its file, "
                                 "with the interpreter after --: --chainstub sol.py -- python3)"),
            std::string::npos)
      << interpreted.out;
  const Ran help = runner("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--cases", "--only", "--random", "--seed", "--save", "--generate", "--reference",
        "--time-limit", "--cpu-limit", "--output-limit", "--memory-limit", "--jobs", "--keep-going",
        "--shrink-runs", "--valid", "--ignore-location", "--help", "-- LAUNCHER"})
    EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option;
}

// Every option of the table is read: each flag (an option without a value)
// before --help, and each option that takes a value, given none, says so.
TEST(CommandLine, ReadsEveryOptionOfTheTable) {
  for (const kit::Option& option : kit::options) {
    const std::string name = option.name;
    if (name == "--help")
      continue;
    if (*option.value == '\0') {
      const Ran ran = runner(name + " --help");
      EXPECT_EQ(ran.status, 0) << name << ": " << ran.out;
    } else {
      const Ran ran = runner(name);
      EXPECT_EQ(ran.status, 2) << name;
      EXPECT_NE(ran.out.find(name + " needs a value"), std::string::npos)
          << name << ": " << ran.out;
    }
  }
}

} // namespace
} // namespace kit_test
