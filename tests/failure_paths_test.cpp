// The failure paths that a plain case file cannot set up, for each program
// that checks its files: the report on standard error must be exact, the
// exit status 1, standard output empty, and an old output file untouched
// wherever the program had not yet created its own. The same cases run
// against the Linux programs and the Windows programs under wine; where the
// systems differ, the case says so.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

enum class Situation {
  missing_input,
  input_is_directory,
  output_is_directory,
  output_to_full_device,
  too_few_descriptors_for_output,
};

struct FailureCase {
  const char* name;
  const char* program;
  const char* valid_input;
  Situation situation;
  const char* location; // as the report shows it
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string report(const std::string& module, const std::string& location,
                   const std::string& message) {
  return "Exception EInOutError in module " + module + " at " + location + ".\r\n" + message +
         ".\r\n\r\n";
}

// The system's own number for a full disk.
const std::string disk_full_message = "I/O error " + std::to_string(kit::full_disk);
const char* const disk_full = disk_full_message.c_str();

const char* const olymp = "2 5\n1 2\n";
const char* const sum = "2 3 4\n";
const char* const chain = "2\n7 8\n";

const FailureCase failure_cases[] = {
    {"pickcheap_missing_input", "pickcheap", olymp, Situation::missing_input, "00401010",
     "File not found"},
    {"pickcheap_input_is_directory", "pickcheap", olymp, Situation::input_is_directory, "00401010",
     "File access denied"},
    {"pickcheap_output_is_directory", "pickcheap", olymp, Situation::output_is_directory,
     "00401040", "File access denied"},
    {"pickcheap_output_to_full_device", "pickcheap", olymp, Situation::output_to_full_device,
     "00401080", disk_full},
    {"pickcheap_too_few_descriptors", "pickcheap", olymp, Situation::too_few_descriptors_for_output,
     "00401040", "Too many open files"},

    {"digitsum_missing_input", "digitsum", sum, Situation::missing_input, "00402010",
     "File not found"},
    {"digitsum_input_is_directory", "digitsum", sum, Situation::input_is_directory, "00402010",
     "File access denied"},
    {"digitsum_output_is_directory", "digitsum", sum, Situation::output_is_directory, "00402030",
     "File access denied"},
    {"digitsum_output_to_full_device", "digitsum", sum, Situation::output_to_full_device,
     "00402050", disk_full},
    {"digitsum_too_few_descriptors", "digitsum", sum, Situation::too_few_descriptors_for_output,
     "00402030", "Too many open files"},

    {"chainstub_missing_input", "chainstub", chain, Situation::missing_input, "00403010",
     "File not found"},
    {"chainstub_input_is_directory", "chainstub", chain, Situation::input_is_directory, "00403010",
     "File access denied"},
    {"chainstub_output_is_directory", "chainstub", chain, Situation::output_is_directory,
     "00403040", "File access denied"},
    // A device is flushed at once, so the full device fails at the flush.
    {"chainstub_output_to_full_device", "chainstub", chain, Situation::output_to_full_device,
     "00403050", disk_full},
    {"chainstub_too_few_descriptors", "chainstub", chain, Situation::too_few_descriptors_for_output,
     "00403040", "Too many open files"},
};

class FailurePaths : public testing::TestWithParam<FailureCase> {};

TEST_P(FailurePaths, ReportExactlyAndKeepOldOutput) {
  const FailureCase& c = GetParam();
  const kit::Program program = kit::program(c.program);
  if (kit::windows_programs && c.situation == Situation::too_few_descriptors_for_output)
    GTEST_SKIP() << "cannot arise under wine: its server holds the files, not the program";
  if (kit::wasi_programs && c.situation == Situation::output_to_full_device)
    GTEST_SKIP() << "cannot arise under WASI: a program sees only its own folder, no device";
  if (kit::emulated && c.situation == Situation::too_few_descriptors_for_output)
    GTEST_SKIP() << "cannot arise under an emulator: with every descriptor in use, the emulator "
                    "fails before the program runs";
  kit::TempDir dir;
  const fs::path input = dir.path() / program.input;
  const fs::path output = dir.path() / program.output;
  const std::string old_output = "old answer\r\n";
  kit::Options options;
  bool output_is_old = true;

  switch (c.situation) {
  case Situation::missing_input: kit::write_file(output, old_output); break;
  case Situation::input_is_directory:
    fs::create_directory(input);
    kit::write_file(output, old_output);
    break;
  case Situation::output_is_directory:
    kit::write_file(input, c.valid_input);
    fs::create_directory(output);
    output_is_old = false;
    break;
  case Situation::output_to_full_device:
    kit::write_file(input, c.valid_input);
    fs::create_symlink("/dev/full", output);
    output_is_old = false;
    break;
  case Situation::too_few_descriptors_for_output:
    // Standard input, output and error, and the input file: nothing more.
    kit::write_file(input, c.valid_input);
    kit::write_file(output, old_output);
    options.max_open_files = 4;
    break;
  }

  const kit::Run run = kit::run_in(dir.path(), program, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, report(kit::module_name(program), c.location, c.message));
  if (output_is_old) {
    EXPECT_EQ(kit::read_file(output), old_output);
  }
}

// A program that reports failures and has no cases here is untested.
TEST(FailurePathsCases, CoverEveryProgramThatReports) {
  for (const std::string& name : kit::programs_reporting_failures()) {
    for (const Situation situation :
         {Situation::missing_input, Situation::input_is_directory, Situation::output_is_directory,
          Situation::output_to_full_device, Situation::too_few_descriptors_for_output}) {
      EXPECT_TRUE(std::any_of(
          std::begin(failure_cases), std::end(failure_cases),
          [&](const FailureCase& c) { return c.program == name && c.situation == situation; }))
          << name << " has no case of situation " << static_cast<int>(situation);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FailurePaths, testing::ValuesIn(failure_cases),
                         [](const testing::TestParamInfo<FailureCase>& param) {
                           return std::string(param.param.name);
                         });

// A file size limit that cuts the answer short: the write that reaches it
// writes what fits, the next one fails with the system's "file too large"
// (27), and the report says so; the file keeps what fitted. pickcheap's
// answer for 80 items all taken is 234 bytes: a block of 128, then 106 at
// the close, of which 72 fit under a limit of 200.
TEST(FailurePaths, FileSizeLimitCutsTheAnswerAndIsReported) {
  if (kit::windows_programs || kit::wasi_programs)
    GTEST_SKIP() << "a file size limit of Linux's (RLIMIT_FSIZE) binds a Linux program only";
  std::string input = "80 0\n";
  std::string answer = "80\r\n";
  for (int i = 1; i <= 80; ++i) {
    input += "0 ";
    answer += (i > 1 ? " " : "") + std::to_string(i);
  }
  ASSERT_EQ(answer.size(), 234U);
  const kit::Program program = kit::program("pickcheap");
  kit::Options options;
  options.limits = {{RLIMIT_FSIZE, 200}};
  options.ignored_signals = {SIGXFSZ};
  const kit::Result result = kit::run_case(program, input, std::nullopt, options);
  EXPECT_EQ(result.run.status, 1);
  EXPECT_EQ(result.run.out, "");
  EXPECT_EQ(result.run.err, report(kit::module_name(program), "00401080", "I/O error 27"));
  EXPECT_EQ(result.output, answer.substr(0, 200));
}

// The module name is the program's own file name, wherever the program lies
// and whatever happens to its file while it runs.

// A copy of program's file under the name stem, with the original's extension.
kit::Program copy_of(const kit::Program& program, const fs::path& dir, const std::string& stem) {
  kit::Program copy = program;
  copy.path = (dir / (stem + fs::path(program.path).extension().string())).string();
  fs::copy_file(program.path, copy.path);
  return copy;
}

TEST(ModuleName, IsTheFileNameAtAnyPathLength) {
  const kit::Program program = kit::program("pickcheap");
  const std::string file_name = kit::module_name(program);
  for (const std::size_t length : {255U, 256U, 257U, 1000U, 3000U}) {
    kit::TempDir dir;
    fs::path deep = dir.path();
    // Directories that bring the program's path to exactly length bytes.
    std::size_t left = length - deep.string().size() - 1 - file_name.size();
    while (left > 0) {
      std::size_t part = std::min<std::size_t>(left - 1, 100);
      if (left - part - 1 == 1)
        --part; // no component can be empty
      deep /= std::string(part, 'd');
      left -= part + 1;
    }
    fs::create_directories(deep);
    kit::Program copy = program;
    copy.path = (deep / file_name).string();
    ASSERT_EQ(copy.path.size(), length);
    fs::copy_file(program.path, copy.path);

    kit::TempDir work;
    const kit::Run run = kit::run_in(work.path(), copy);
    EXPECT_EQ(run.status, 1) << length;
    EXPECT_EQ(run.err, report(file_name, "00401010", "File not found")) << length;
  }
}

// However the program is started, by path or through a descriptor of its
// file (as some judges' sandboxes start programs), and whatever argv[0] it is
// given, the report names the file, never a descriptor's number.
TEST(ModuleName, IsTheFileNameHoweverTheProgramIsStarted) {
  if (kit::windows_programs)
    GTEST_SKIP() << "wine starts a program by its path; windows_test covers the module name";
  if (kit::wasi_programs)
    GTEST_SKIP() << "a WASI runtime opens the program by its path and names it by its "
                    "argument; the case files cover the module name";
  if (kit::emulated)
    GTEST_SKIP() << "qemu-user opens the program by its path, as its argument";
  struct Way {
    const char* name;
    kit::Start start;
  };
  const Way ways[] = {
      {"path", kit::Start::path},
      {"fexecve", kit::Start::fexecve},
      {"execveat", kit::Start::execveat},
      {"execveat O_PATH", kit::Start::execveat_o_path},
      {"/proc/self/fd/N", kit::Start::proc_self_fd},
      {"/proc/PID/fd/N", kit::Start::proc_pid_fd},
      {"memfd", kit::Start::memfd},
  };
  const std::optional<std::string> argv0s[] = {std::nullopt, "", "judge", "/usr/bin/other"};
  kit::TempDir dir;
  const kit::Program program = copy_of(kit::program("chainstub"), dir.path(), "solution");
  for (const Way& way : ways) {
    for (const std::optional<std::string>& argv0 : argv0s) {
      kit::TempDir work;
      const kit::Run run = kit::run_in(work.path(), program, {.start = way.start, .argv0 = argv0});
      const std::string where = std::string(way.name) + ", argv[0] " + argv0.value_or("its path");
      EXPECT_EQ(run.status, 1) << where;
      EXPECT_EQ(run.err, report("solution", "00403010", "File not found")) << where;
    }
  }
}

// Under WASI the name is the last part of the first argument that the
// runtime gives, after a folder of either system's kind. The arguments are
// kept whole up to 8192 bytes with the NUL after each; past that, the
// program names no module.
TEST(ModuleName, IsTheLastPartOfTheArgumentThatAWasiRuntimeGives) {
  if (!kit::wasi_programs)
    GTEST_SKIP() << "a WASI runtime names the program by its first argument; elsewhere the "
                    "system names it";
  const std::string file = "/chainstub.wasm";
  const struct {
    std::string argv0;
    std::string name;
  } rows[] = {
      {"C:\\judge\\chainstub.wasm", "chainstub.wasm"},
      {"/judge/chainstub.wasm", "chainstub.wasm"},
      {"judge", "judge"},
      {std::string(8191 - file.size(), 'd') + file, "chainstub.wasm"},
      {std::string(8192 - file.size(), 'd') + file, ""},
  };
  for (const auto& row : rows) {
    kit::Program program = kit::program("chainstub");
    program.launcher.insert(program.launcher.begin() + 1, {"--argv0", row.argv0});
    kit::TempDir work;
    const kit::Run run = kit::run_in(work.path(), program);
    const std::string where = "argv[0] of " + std::to_string(row.argv0.size()) + " bytes";
    EXPECT_EQ(run.status, 1) << where;
    EXPECT_EQ(run.err, report(row.name, "00403010", "File not found")) << where;
  }
}

TEST(ModuleName, StaysWhenTheFileIsDeletedOrReplacedWhileRunning) {
  if (kit::windows_programs)
    GTEST_SKIP() << "wine does not wait for a FIFO's input; windows_test starts the program "
                    "suspended instead";
  for (const bool replace : {false, true}) {
    kit::TempDir dir;
    const kit::Program victim = copy_of(kit::program("pickcheap"), dir.path(), "victim");
    const fs::path input = dir.path() / victim.input;
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);

    // Once the program has opened its input, its file goes (and another
    // takes its place); then the input arrives, and fails. The feeder is a
    // process, not a thread: under qemu-user, a start of the program while
    // another thread of this process runs can hang the child before it
    // becomes the program.
    const pid_t feeder = ::fork();
    ASSERT_GE(feeder, 0);
    if (feeder == 0) {
      int fd = -1;
      for (int tries = 0; fd < 0 && tries < 60000; ++tries) {
        fd = ::open(input.c_str(), O_WRONLY | O_NONBLOCK); // fails until there is a reader
        if (fd < 0)
          (void)::usleep(1000);
      }
      std::error_code ignored;
      fs::remove(victim.path, ignored);
      if (replace)
        fs::copy_file(kit::program("digitsum").path, victim.path, ignored);
      if (fd >= 0)
        (void)::write(fd, "x\n", 2);
      ::_exit(0);
    }
    const kit::Run run = kit::run_in(dir.path(), victim);
    int fed = 0;
    ASSERT_EQ(::waitpid(feeder, &fed, 0), feeder);
    EXPECT_EQ(fed, 0);
    EXPECT_EQ(run.status, 1) << replace;
    EXPECT_EQ(run.err, report(kit::module_name(victim), "00401020", "Invalid numeric input"))
        << replace;
  }
}

} // namespace
