// Every program reads an input file of 3 GiB, or of more than 4 GiB, as any
// other: its example, then a hole of NUL bytes (blanks, which no program
// reads through) up to the size, gives the example's answer. A 32-bit
// program built without 64-bit file offsets fails to open such a file
// (EOVERFLOW). The files are sparse, so they cost no disk.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

TEST(LargeInput, EveryProgramAnswersItsExamplePastFourGiB) {
  const fs::path examples = EXAMPLES_DIR;
  for (const kit::ProgramFiles& files : kit::program_table) {
    const kit::Program program = kit::program(files.name);
    const std::optional<std::string> input = kit::read_file(examples / files.name / files.input);
    const std::optional<std::string> answer =
        kit::read_file(examples / files.name / (std::string(files.output) + ".expected"));
    ASSERT_TRUE(input && answer) << files.name << ": no example in " << examples;
    for (const std::uintmax_t size : {std::uintmax_t{3} << 30, (std::uintmax_t{9} << 29) + 7}) {
      kit::TempDir dir;
      kit::write_file(dir.path() / files.input, *input);
      fs::resize_file(dir.path() / files.input, size);
      const kit::Run run = kit::run_in(dir.path(), program);
      const std::string where = std::string(files.name) + ", " + std::to_string(size) + " bytes";
      EXPECT_EQ(run.status, 0) << where << ": " << run.err;
      EXPECT_EQ(run.out + run.err, "") << where;
      EXPECT_EQ(kit::read_file(dir.path() / files.output), answer) << where;
    }
  }
}

} // namespace
