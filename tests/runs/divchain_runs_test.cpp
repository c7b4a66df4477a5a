// Runs of divchain where a case file does not suffice: an old output file
// without an input, an output that cannot be created, an input longer than
// the table, and memory limits.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

const kit::Program program = kit::program("divchain");

TEST(DivchainRun, MissingInputLeavesAnEmptyOutput) {
  const kit::Result result = kit::run_case(program, std::nullopt, std::string("old answer"));
  EXPECT_EQ(result.run.status, 0);
  EXPECT_EQ(result.run.out + result.run.err, "");
  EXPECT_EQ(result.output, "");
}

TEST(DivchainRun, UnwritableOutputStillExitsZero) {
  kit::TempDir dir;
  kit::write_file(dir.path() / "Chain.in", "2 1 1");
  std::filesystem::create_directory(dir.path() / "Chain.out");
  const kit::Run run = kit::run_in(dir.path(), program);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
}

TEST(DivchainRun, CountAboveCapacityReadsTheFirstTenThousandValues) {
  // 10001 announced, all equal: only the first 10000 are read.
  std::string input = "10001\n";
  for (int i = 0; i < 10001; ++i)
    input += "5 ";
  const kit::Result result = kit::run_case(program, input);
  std::string expected = "10000\r\n";
  for (int i = 1; i <= 10000; ++i)
    expected += std::to_string(i) + " ";
  EXPECT_EQ(result.run.status, 0);
  EXPECT_EQ(result.output, expected);
}

// The first line goes to the file in a write of its own, before the
// positions: a judge that watches the file sees the length first. The
// program's variant on the seam traces its system calls.
TEST(DivchainRun, WritesTheFirstLineBeforeThePositions) {
  kit::TempDir dir;
  kit::write_file(dir.path() / "Chain.in", "5\n1 2 3 4 6\n");
  const kit::Run run =
      kit::run_in(dir.path(), kit::program("divchain", true), {0, {{"TEXTFILE_TRACE", "trace"}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(kit::read_file(dir.path() / "Chain.out"), "3\r\n1 3 5 ");
  const std::optional<std::string> trace = kit::read_file(dir.path() / "trace");
  ASSERT_TRUE(trace.has_value());
  const std::string writes = "create Chain.out\nread\nwrite\nwrite\nclose\n";
  EXPECT_NE(trace->find(writes), std::string::npos) << *trace;
}

// Under a memory limit the program either does not start (the loader
// fails, with a status other than 0) or gives its whole answer: it never
// exits 0 without one. The limits step through the range where the program
// just starts, for its data and for its whole address space.
TEST(DivchainRun, UnderAMemoryLimitAnswersOrDoesNotStart) {
  if (kit::windows_programs || kit::emulated)
    GTEST_SKIP() << "the limit would bind the loader or the emulator, not the program";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "a program built with AddressSanitizer reserves more than these limits";
#endif
  const std::string input = "5\n2 3 4 8 16\n";
  const std::string answer = "4\r\n1 3 4 5 ";
  struct Range {
    int resource;
    const char* name;
    unsigned long from_kb, to_kb;
  };
  const Range ranges[] = {{RLIMIT_DATA, "RLIMIT_DATA", 100, 600},
                          {RLIMIT_AS, "RLIMIT_AS", 1500, 4000}};
  for (const Range& range : ranges) {
    int answered = 0;
    for (unsigned long kb = range.from_kb; kb <= range.to_kb; kb += 4) {
      kit::Options options;
      options.limits = {{range.resource, kb * 1024}};
      const kit::Result result = kit::run_case(program, input, std::nullopt, options);
      const std::string where = std::string(range.name) + " " + std::to_string(kb) + " KB";
      if (result.run.status == 0) {
        ++answered;
        EXPECT_EQ(result.output, answer) << where;
        EXPECT_EQ(result.run.out + result.run.err, "") << where;
      }
    }
    EXPECT_GT(answered, 0) << range.name << ": the program never started";
  }
}

} // namespace
