// Runs of divchain where a case file does not suffice: an old output file
// without an input, an output that cannot be created, and an input longer
// than the table.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

const e2e::Program program = e2e::program("divchain");

TEST(DivchainRun, MissingInputLeavesAnEmptyOutput) {
  const e2e::Result result = e2e::run_case(program, std::nullopt, std::string("old answer"));
  EXPECT_EQ(result.run.status, 0);
  EXPECT_EQ(result.run.out + result.run.err, "");
  EXPECT_EQ(result.output, "");
}

TEST(DivchainRun, UnwritableOutputStillExitsZero) {
  e2e::TempDir dir;
  e2e::write_file(dir.path() / "Chain.in", "2 1 1");
  std::filesystem::create_directory(dir.path() / "Chain.out");
  const e2e::Run run = e2e::run_in(dir.path(), program);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
}

TEST(DivchainRun, CountAboveCapacityReadsTheFirstTenThousandValues) {
  // 10001 announced, all equal: only the first 10000 are read.
  std::string input = "10001\n";
  for (int i = 0; i < 10001; ++i)
    input += "5 ";
  const e2e::Result result = e2e::run_case(program, input);
  std::string expected = "10000\r\n";
  for (int i = 1; i <= 10000; ++i)
    expected += std::to_string(i) + " ";
  EXPECT_EQ(result.run.status, 0);
  EXPECT_EQ(result.output, expected);
}

} // namespace
