// Runs every case under tests/cases/<program>/. A case NAME is a set of plain
// files, in a layout a judge can reuse:
//   NAME.in    the input file (absent: the program finds no input);
//   NAME.old   an output file left by an earlier run (optional);
//   NAME.out   the expected output file, byte for byte (absent: the program
//              must leave no output file);
//   NAME.err   the expected standard error, byte for byte; a case with one
//              expects exit status 1, a case without one status 0 and silence.
#include "programs.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

namespace {
namespace fs = std::filesystem;

struct Case {
  std::string program_name;
  fs::path stem; // tests/cases/<program>/NAME, without an extension
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.stem.string(); }

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const char* name : {"divchain", "pickcheap", "digitsum", "chainstub"}) {
    const fs::path dir = fs::path(CASES_DIR) / name;
    if (!fs::is_directory(dir))
      continue;
    std::set<fs::path> stems;
    for (const auto& entry : fs::directory_iterator(dir))
      stems.insert(entry.path().parent_path() / entry.path().stem());
    for (const auto& stem : stems)
      cases.push_back({name, stem});
  }
  return cases;
}

const e2e::Program& program_named(const std::string& name) {
  if (name == "divchain")
    return e2e::divchain;
  if (name == "pickcheap")
    return e2e::pickcheap;
  if (name == "digitsum")
    return e2e::digitsum;
  return e2e::chainstub;
}

std::optional<std::string> part(const Case& c, const char* extension) {
  fs::path path = c.stem;
  path += extension;
  return e2e::read_file(path);
}

class CaseFiles : public testing::TestWithParam<Case> {};

TEST_P(CaseFiles, OutputErrorsAndStatusAreExact) {
  const Case& c = GetParam();
  const std::optional<std::string> expected_err = part(c, ".err");
  const e2e::Result result =
      e2e::run_case(program_named(c.program_name), part(c, ".in"), part(c, ".old"));
  EXPECT_EQ(result.run.status, expected_err ? 1 : 0);
  EXPECT_EQ(result.run.out, "");
  EXPECT_EQ(result.run.err, expected_err.value_or(""));
  EXPECT_EQ(result.output, part(c, ".out"));
}

std::string case_name(const testing::TestParamInfo<Case>& param) {
  std::string name = param.param.program_name + "_" + param.param.stem.filename().string();
  for (char& ch : name)
    if (std::isalnum(static_cast<unsigned char>(ch)) == 0)
      ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFiles, testing::ValuesIn(all_cases()), case_name);

} // namespace
