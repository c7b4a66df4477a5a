// run_cases: runs the case files of tests/cases/ against a set of programs.
//
//   run_cases [--cases DIR] PROGRAMS_DIR [-- LAUNCHER ...]
//   run_cases [--cases DIR] --NAME PATH ... [-- LAUNCHER ...]
//
// PROGRAMS_DIR holds the programs of the table of programs, each named as
// its task or with ".exe" after it, directly or in a folder of that name (as
// a build tree of this project does); --NAME PATH gives the program of the
// task NAME, one option for every task. A launcher, if given, starts each program (for example
// wine for Windows programs). Every case runs in a fresh directory holding
// only its files, with no arguments and standard input on /dev/null. A case
// NAME of tests/cases/<task>/ is a set of plain files:
//   NAME.in    the input file (absent: the program finds no input);
//   NAME.old   an output file left by an earlier run (optional);
//   NAME.out   the expected output file, byte for byte (absent: the program
//              must leave no output file);
//   NAME.err   the expected standard error, byte for byte; a case with one
//              expects exit status 1, a case without one status 0 and
//              silence. Its module name is written as the task's name
//              and stands for the file name of the program under test
//              (with ".exe" after it on Windows).
// Prints one line for each failing case, saying what differed, and ends with
// "N passed, N failed". Exit status 0 when every case passed, 1 when one
// failed, 2 for a wrong command line.
#include "program_table.hpp"
#include "support/run_program.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

using e2e::program_table;

bool is_task(const std::string& name) {
  return std::any_of(std::begin(program_table), std::end(program_table),
                     [&](const e2e::ProgramFiles& task) { return name == task.name; });
}

int usage() {
  std::cerr << "usage: run_cases [--cases DIR] PROGRAMS_DIR [-- LAUNCHER ...]\n"
               "       run_cases [--cases DIR]";
  for (const e2e::ProgramFiles& task : program_table)
    std::cerr << " --" << task.name << " PATH";
  std::cerr << " [-- LAUNCHER ...]\n";
  return 2;
}

// The bytes as a C string literal, so that CR, LF and the rest can be seen.
std::string visible(const std::optional<std::string>& bytes) {
  if (!bytes)
    return "(no file)";
  std::string text = "\"";
  for (const char c : *bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r')
      text += "\\r";
    else if (c == '\n')
      text += "\\n";
    else if (c == '"' || c == '\\')
      text += std::string("\\") + c;
    else if (u < 32 || u > 126) {
      char escape[8];
      (void)std::snprintf(escape, sizeof escape, "\\x%02X", u);
      text += escape;
    } else
      text += c;
  }
  return text + "\"";
}

std::optional<std::string> part(const fs::path& stem, const char* extension) {
  fs::path path = stem;
  path += extension;
  return e2e::read_file(path);
}

// The expected report with the task's name replaced by the module name.
std::string expected_report(const std::string& text, const std::string& task,
                            const std::string& module) {
  const std::string written = "in module " + task + " at ";
  std::string report = text;
  const std::size_t at = report.find(written);
  if (at != std::string::npos)
    report.replace(at, written.size(), "in module " + module + " at ");
  return report;
}

// Runs one case; returns what differed, or nothing when it passed.
std::string run_one(const e2e::Program& program, const std::string& task, const fs::path& stem) {
  const std::optional<std::string> err = part(stem, ".err");
  const std::optional<std::string> expected_output = part(stem, ".out");
  const e2e::Result result = e2e::run_case(program, part(stem, ".in"), part(stem, ".old"));
  const int expected_status = err ? 1 : 0;
  const std::string expected_err =
      err ? expected_report(*err, task, e2e::module_name(program)) : "";
  std::string differences;
  const auto differ = [&](const std::string& what) {
    differences += (differences.empty() ? "" : "; ") + what;
  };
  if (result.run.status != expected_status)
    differ("exit status " + std::to_string(result.run.status) + ", expected " +
           std::to_string(expected_status));
  if (!result.run.out.empty())
    differ("standard output " + visible(result.run.out) + ", expected nothing");
  if (result.run.err != expected_err)
    differ("standard error " + visible(result.run.err) + ", expected " + visible(expected_err));
  if (result.output != expected_output)
    differ(std::string(program.output) + " " + visible(result.output) + ", expected " +
           visible(expected_output));
  return differences;
}

} // namespace

int main(int argc, char** argv) {
  fs::path cases = CASES_DIR;
  fs::path programs_dir;
  std::map<std::string, fs::path> paths;
  std::vector<std::string> launcher;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") {
      launcher.assign(argv + i + 1, argv + argc);
      break;
    }
    if (word.rfind("--", 0) == 0) {
      if (i + 1 == argc)
        return usage();
      const std::string value = argv[++i];
      if (word == "--cases")
        cases = value;
      else if (is_task(word.substr(2)))
        paths[word.substr(2)] = fs::absolute(value);
      else
        return usage();
    } else if (programs_dir.empty()) {
      programs_dir = fs::absolute(word);
    } else {
      return usage();
    }
  }

  std::vector<e2e::Program> programs;
  for (const e2e::ProgramFiles& task : program_table) {
    fs::path path = paths[task.name];
    for (const fs::path& dir : {programs_dir, programs_dir / task.name}) {
      for (const char* extension : {"", ".exe"}) {
        const fs::path candidate = dir / (std::string(task.name) + extension);
        if (path.empty() && !programs_dir.empty() && fs::is_regular_file(candidate))
          path = candidate;
      }
    }
    if (!fs::is_regular_file(path)) {
      std::cerr << "run_cases: no program " << path << "\n";
      return 2;
    }
    programs.push_back({path.string(), task.input, task.output, launcher});
  }
  if (!fs::is_directory(cases)) {
    std::cerr << "run_cases: no case directory " << cases << "\n";
    return 2;
  }

  int passed = 0;
  int failed = 0;
  for (std::size_t t = 0; t < std::size(program_table); ++t) {
    const fs::path dir = cases / program_table[t].name;
    if (!fs::is_directory(dir))
      continue;
    std::set<fs::path> stems;
    for (const auto& entry : fs::directory_iterator(dir))
      stems.insert(entry.path().parent_path() / entry.path().stem());
    for (const fs::path& stem : stems) {
      const std::string differences = run_one(programs[t], program_table[t].name, stem);
      if (differences.empty()) {
        ++passed;
        continue;
      }
      ++failed;
      std::cout << "FAILED " << program_table[t].name << "/" << stem.filename().string() << ": "
                << differences << "\n";
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
