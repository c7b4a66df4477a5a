// Fault injection at every system call of the text-file layer: the k-th call
// fails, for k = 1, 2, ... until the run completes, once alone and once with
// every later call failing too. At every k the program must exit with status
// 1 and exactly the report for that error from one of its checks (or, past
// the last call, give its normal answer), write nothing on standard output,
// and leave an old output file untouched if the failure came before its own
// output file was created. The same sweep runs against the Linux programs
// and the Windows programs under wine, each with its system's own error
// numbers.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr std::size_t textfile_block = 4096; // the input's reads
constexpr std::size_t output_block = 128;    // the output's writes to a disk file

// Where the output name leads: a file, the null device (a link to
// /dev/null), or a FIFO, which the test reads.
enum class Output { file, null_device, fifo };

struct Scenario {
  const char* name;
  kit::Program program;
  std::string input;
  std::string answer;
  Output output;
  std::set<std::string> checks;    // every check location of the program
  std::set<std::string> reachable; // those that follow a system call
  long reads = 0;                  // the reads a normal run makes, if not 0
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

std::string positions(int n) {
  std::string all = std::to_string(n) + "\r\n";
  for (int i = 1; i <= n; ++i)
    all += (i > 1 ? " " : "") + std::to_string(i);
  return all;
}

// digitsum's factors with the third across the first two input blocks, then
// a rest of its line that spans two more, which the line skip reads through.
const std::string digitsum_input = "99 99" + std::string(textfile_block - 5 - 1, ' ') + "99 " +
                                   std::string(2 * textfile_block, 'x') + "\nmore\n";
const long digitsum_reads = static_cast<long>(digitsum_input.find('\n') / textfile_block) + 1;

const std::set<std::string> pickcheap_checks = {"00401010", "00401020", "00401030", "00401040",
                                                "00401050", "00401060", "00401070", "00401080"};
const std::set<std::string> digitsum_checks = {"00402010", "00402020", "00402030", "00402040",
                                               "00402050"};
const std::set<std::string> chainstub_checks = {"00403010", "00403020", "00403030",
                                                "00403040", "00403050", "00403060"};

// Inputs longer than one input block, so that reads happen among the costs
// and values, and (for pickcheap) an answer of many output blocks. The checks
// after the count line and the first position of pickcheap, and after the
// write of digitsum and chainstub, follow only buffered writes that call the
// system for no disk file: no injected fault can reach them there.
const Scenario scenarios[] = {
    {"pickcheap",
     kit::program("pickcheap", true),
     "3000 0\n" + repeated("0 ", 3000),
     positions(3000),
     Output::file,
     pickcheap_checks,
     {"00401010", "00401020", "00401030", "00401040", "00401070", "00401080"}},
    {"digitsum",
     kit::program("digitsum", true),
     digitsum_input,
     "36",
     Output::file,
     digitsum_checks,
     {"00402010", "00402020", "00402030", "00402050"},
     digitsum_reads},
    {"chainstub",
     kit::program("chainstub", true),
     "3000\n" + repeated("7 ", 3000),
     "0",
     Output::file,
     chainstub_checks,
     {"00403010", "00403020", "00403030", "00403040", "00403060"}},
    // A device, and a FIFO, is flushed before the close: the check after the
    // write is reached too.
    {"chainstub_to_device",
     kit::program("chainstub", true),
     "1\n7\n",
     "",
     Output::null_device,
     chainstub_checks,
     {"00403010", "00403020", "00403040", "00403050", "00403060"}},
    {"chainstub_to_fifo",
     kit::program("chainstub", true),
     "1\n7\n",
     "0",
     Output::fifo,
     chainstub_checks,
     {"00403010", "00403020", "00403040", "00403050", "00403060"}},
};

// Whether the scenario writes to a device rather than a file.
bool to_device(const Scenario& s) { return s.output != Output::file; }

// A run of the scenario and its output after it: the output file, or what
// reached the FIFO; nothing for the null device.
struct ScenarioRun {
  kit::Run run;
  std::optional<std::string> output;
};

// Runs the scenario in dir, which gets its input and, for a file, the old
// output. A FIFO is held open for reading, without waiting, for the whole
// run, so that the program's open does not wait and its writes stay in the
// pipe, which is read once the program has ended.
ScenarioRun run_scenario(const kit::TempDir& dir, const Scenario& s, const kit::Options& options,
                         const std::optional<std::string>& old_output = std::nullopt) {
  const fs::path output = dir.path() / s.program.output;
  kit::write_file(dir.path() / s.program.input, s.input);
  int fifo = -1;
  switch (s.output) {
  case Output::file:
    if (old_output)
      kit::write_file(output, *old_output);
    break;
  case Output::null_device: fs::create_symlink("/dev/null", output); break;
  case Output::fifo:
    EXPECT_EQ(::mkfifo(output.c_str(), 0600), 0);
    fifo = ::open(output.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(fifo, 0);
    break;
  }
  ScenarioRun result{kit::run_in(dir.path(), s.program, options), std::nullopt};
  if (s.output == Output::file) {
    result.output = kit::read_file(output);
  } else if (fifo >= 0) {
    std::string bytes;
    char block[4096];
    for (ssize_t n; (n = ::read(fifo, block, sizeof block)) > 0;)
      bytes.append(block, static_cast<std::size_t>(n));
    ::close(fifo);
    result.output = bytes;
  }
  return result;
}

struct Mode {
  const char* name;
  int error;
  bool later;
  const char* message;
};

// A general failure alone, and a full disk from then on, in the numbers of
// the system the programs are built for.
const std::string io_error_message = "I/O error " + std::to_string(kit::io_error);
const std::string full_disk_message = "I/O error " + std::to_string(kit::full_disk);
const Mode modes[] = {
    {"single", kit::io_error, false, io_error_message.c_str()},
    {"every_later", kit::full_disk, true, full_disk_message.c_str()},
};

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

// The check whose report for message err is, or "" if it is no such report.
std::string report_location(const Scenario& s, const std::string& message, const std::string& err) {
  for (const std::string& check : s.checks) {
    std::string report = "Exception EInOutError in module ";
    report.append(kit::module_name(s.program)).append(" at ").append(check).append(".\r\n");
    report.append(message).append(".\r\n\r\n");
    if (err == report)
      return check;
  }
  return "";
}

class FaultInjection : public testing::TestWithParam<Scenario> {};

TEST_P(FaultInjection, EveryCallFailingGivesItsReport) {
  const Scenario& s = GetParam();
  if (kit::wasi_programs && to_device(s))
    GTEST_SKIP() << "cannot arise under WASI: a program sees only its own folder, no device";
  const std::string old_output = "old answer\r\n";

  // A run without faults tells how many calls there are, and which one
  // creates the output. The trace is written beside the program's files.
  kit::TempDir traced;
  const ScenarioRun normal =
      run_scenario(traced, s, {0, {{"TEXTFILE_TRACE", "trace"}}}, old_output);
  ASSERT_EQ(normal.run.status, 0) << normal.run.err;
  if (s.output == Output::fifo) {
    EXPECT_EQ(normal.output, s.answer);
  }
  const std::vector<std::string> calls = lines_of(traced.path() / "trace");
  const auto create = std::find(calls.begin(), calls.end(), "create " + s.program.output);
  ASSERT_NE(create, calls.end());
  const auto create_call = static_cast<long>(create - calls.begin()) + 1;
  if (s.reads > 0) {
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "read"), s.reads);
  }

  std::set<std::string> reached;
  int runs = 0;
  int flushed_at_report = 0;
  for (const Mode& mode : modes) {
    for (long k = 1; k <= static_cast<long>(calls.size()) + 1; ++k) {
      kit::TempDir dir;
      const ScenarioRun faulty = run_scenario(dir, s,
                                              {0,
                                               {{"TEXTFILE_FAIL_CALL", std::to_string(k)},
                                                {"TEXTFILE_FAIL_ERROR", std::to_string(mode.error)},
                                                {"TEXTFILE_FAIL_LATER", mode.later ? "1" : "0"}}},
                                              old_output);
      const kit::Run& result = faulty.run;
      const std::optional<std::string>& output = faulty.output;
      ++runs;
      const std::string where = std::string(mode.name) + " fault at call " + std::to_string(k);
      EXPECT_EQ(result.out, "") << where;
      if (k > static_cast<long>(calls.size())) {
        EXPECT_EQ(result.status, 0) << where;
        EXPECT_EQ(result.err, "") << where;
        if (s.output != Output::null_device) {
          EXPECT_EQ(output, s.answer) << where;
        }
        continue;
      }
      EXPECT_EQ(result.status, 1) << where;
      const std::string location = report_location(s, mode.message, result.err);
      EXPECT_NE(location, "") << where << ": " << result.err;
      reached.insert(location);
      if (k <= create_call && !to_device(s)) {
        EXPECT_EQ(output, old_output) << where;
      }
      // After a single failed write the file holds the blocks before it, and
      // after it what the check that reports wrote out of the buffer.
      if (!mode.later && !to_device(s) && calls[static_cast<std::size_t>(k - 1)] == "write") {
        const auto block =
            static_cast<std::size_t>(std::count(calls.begin(), calls.begin() + k, "write"));
        const std::string before =
            s.answer.substr(0, std::min(s.answer.size(), (block - 1) * output_block));
        const std::string after = s.answer.substr(std::min(s.answer.size(), block * output_block));
        ASSERT_TRUE(output.has_value()) << where;
        EXPECT_EQ(output->substr(0, before.size()), before) << where;
        const std::string rest = output->substr(std::min(output->size(), before.size()));
        EXPECT_LT(rest.size(), output_block) << where;
        EXPECT_EQ(rest, after.substr(0, rest.size())) << where;
        flushed_at_report += rest.empty() ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(reached, s.reachable);
  // A block that fails in the middle of the answer leaves bytes in the
  // buffer, which the report writes first.
  if (s.answer.size() > 2 * output_block) {
    EXPECT_GT(flushed_at_report, 0);
  }
  std::cout << s.name << ": " << calls.size() << " system calls, " << runs
            << " runs with injected faults\n";
}

// Runs the scenario once for each write of a run without faults, with the
// seam's variables of fault added that make that call the chosen one, and
// hands each run and a text that says which write it was to check; returns
// how many writes there were.
template <typename Check>
int for_each_write(const Scenario& s, const std::vector<std::pair<std::string, std::string>>& fault,
                   const Check& check) {
  kit::TempDir traced;
  EXPECT_EQ(run_scenario(traced, s, {0, {{"TEXTFILE_TRACE", "trace"}}}).run.status, 0);
  const std::vector<std::string> calls = lines_of(traced.path() / "trace");
  int writes = 0;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    if (calls[k - 1] != "write")
      continue;
    ++writes;
    kit::TempDir dir;
    kit::Options options{0, fault};
    options.environment.emplace_back("TEXTFILE_FAIL_CALL", std::to_string(k));
    check(run_scenario(dir, s, options), "write at call " + std::to_string(k));
  }
  return writes;
}

// A write that succeeds without writing a byte (TEXTFILE_FAIL_ERROR=0 on the
// seam) is reported as a full device, once, instead of being repeated.
TEST_P(FaultInjection, WriteThatMakesNoProgressIsAFullDevice) {
  const Scenario& s = GetParam();
  if (kit::wasi_programs && to_device(s))
    GTEST_SKIP() << "cannot arise under WASI: a program sees only its own folder, no device";
  const int writes = for_each_write(
      s, {{"TEXTFILE_FAIL_ERROR", "0"}}, [&](const ScenarioRun& result, const std::string& where) {
        EXPECT_EQ(result.run.status, 1) << where;
        EXPECT_EQ(result.run.out, "") << where;
        EXPECT_NE(report_location(s, full_disk_message, result.run.err), "")
            << where << ": " << result.run.err;
      });
  EXPECT_GT(writes, 0);
}

// A write cut short (TEXTFILE_FAIL_SHORT=1 on the seam: only the first half
// of its bytes written) is followed by a write of the rest: the run goes on
// as without it, to the whole answer.
TEST_P(FaultInjection, WriteCutShortIsCompletedByTheNext) {
  const Scenario& s = GetParam();
  if (kit::wasi_programs && to_device(s))
    GTEST_SKIP() << "cannot arise under WASI: a program sees only its own folder, no device";
  const int writes = for_each_write(s, {{"TEXTFILE_FAIL_SHORT", "1"}},
                                    [&](const ScenarioRun& result, const std::string& where) {
                                      EXPECT_EQ(result.run.status, 0) << where;
                                      EXPECT_EQ(result.run.out + result.run.err, "") << where;
                                      if (s.output != Output::null_device) {
                                        EXPECT_EQ(result.output, s.answer) << where;
                                      }
                                    });
  EXPECT_GT(writes, 0);
}

// A program that reports failures and has no scenario here is untested.
TEST(FaultInjectionScenarios, CoverEveryProgramThatReports) {
  for (const std::string& name : kit::programs_reporting_failures()) {
    const std::string path = kit::program(name, true).path;
    EXPECT_TRUE(std::any_of(std::begin(scenarios), std::end(scenarios),
                            [&](const Scenario& s) { return s.program.path == path; }))
        << name << " has no scenario";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultInjection, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

} // namespace
