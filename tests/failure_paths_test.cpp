// The failure paths that a plain case file cannot set up, for each program
// that checks its files: the report on standard error must be exact, the
// exit status 1, standard output empty, and an old output file untouched
// wherever the program had not yet created its own.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
  const e2e::Program* program;
  const char* valid_input;
  Situation situation;
  const char* location; // as the report shows it
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string report(const FailureCase& c) {
  return "Exception EInOutError in module " + fs::path(c.program->path).filename().string() +
         " at " + c.location + ".\r\n" + c.message + ".\r\n\r\n";
}

const char* const olymp = "2 5\n1 2\n";
const char* const sum = "2 3 4\n";
const char* const chain = "2\n7 8\n";

const FailureCase failure_cases[] = {
    {"pickcheap_missing_input", &e2e::pickcheap, olymp, Situation::missing_input, "00401010",
     "File not found"},
    {"pickcheap_input_is_directory", &e2e::pickcheap, olymp, Situation::input_is_directory,
     "00401010", "File access denied"},
    {"pickcheap_output_is_directory", &e2e::pickcheap, olymp, Situation::output_is_directory,
     "00401040", "File access denied"},
    {"pickcheap_output_to_full_device", &e2e::pickcheap, olymp, Situation::output_to_full_device,
     "00401080", "I/O error 28"},
    {"pickcheap_too_few_descriptors", &e2e::pickcheap, olymp,
     Situation::too_few_descriptors_for_output, "00401040", "Too many open files"},

    {"digitsum_missing_input", &e2e::digitsum, sum, Situation::missing_input, "00402010",
     "File not found"},
    {"digitsum_input_is_directory", &e2e::digitsum, sum, Situation::input_is_directory, "00402010",
     "File access denied"},
    {"digitsum_output_is_directory", &e2e::digitsum, sum, Situation::output_is_directory,
     "00402030", "File access denied"},
    {"digitsum_output_to_full_device", &e2e::digitsum, sum, Situation::output_to_full_device,
     "00402050", "I/O error 28"},
    {"digitsum_too_few_descriptors", &e2e::digitsum, sum, Situation::too_few_descriptors_for_output,
     "00402030", "Too many open files"},

    {"chainstub_missing_input", &e2e::chainstub, chain, Situation::missing_input, "00403010",
     "File not found"},
    {"chainstub_input_is_directory", &e2e::chainstub, chain, Situation::input_is_directory,
     "00403010", "File access denied"},
    {"chainstub_output_is_directory", &e2e::chainstub, chain, Situation::output_is_directory,
     "00403040", "File access denied"},
    // A device is flushed at once, so the full device fails at the flush.
    {"chainstub_output_to_full_device", &e2e::chainstub, chain, Situation::output_to_full_device,
     "00403050", "I/O error 28"},
    {"chainstub_too_few_descriptors", &e2e::chainstub, chain,
     Situation::too_few_descriptors_for_output, "00403040", "Too many open files"},
};

class FailurePaths : public testing::TestWithParam<FailureCase> {};

TEST_P(FailurePaths, ReportExactlyAndKeepOldOutput) {
  const FailureCase& c = GetParam();
  const e2e::Program& program = *c.program;
  e2e::TempDir dir;
  const fs::path input = dir.path() / program.input;
  const fs::path output = dir.path() / program.output;
  const std::string old_output = "old answer\r\n";
  e2e::Options options;
  bool output_is_old = true;

  switch (c.situation) {
  case Situation::missing_input: e2e::write_file(output, old_output); break;
  case Situation::input_is_directory:
    fs::create_directory(input);
    e2e::write_file(output, old_output);
    break;
  case Situation::output_is_directory:
    e2e::write_file(input, c.valid_input);
    fs::create_directory(output);
    output_is_old = false;
    break;
  case Situation::output_to_full_device:
    e2e::write_file(input, c.valid_input);
    fs::create_symlink("/dev/full", output);
    output_is_old = false;
    break;
  case Situation::too_few_descriptors_for_output:
    // Standard input, output and error, and the input file: nothing more.
    e2e::write_file(input, c.valid_input);
    e2e::write_file(output, old_output);
    options.max_open_files = 4;
    break;
  }

  const e2e::Run run = e2e::run_in(dir.path(), program.path, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, report(c));
  if (output_is_old) {
    EXPECT_EQ(e2e::read_file(output), old_output);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FailurePaths, testing::ValuesIn(failure_cases),
                         [](const testing::TestParamInfo<FailureCase>& param) {
                           return std::string(param.param.name);
                         });

} // namespace
