// contest-programs-check: checks programs of the contest tasks against the
// case files, against the release's own programs on random inputs, or writes
// generated test data.
//
//   contest-programs-check [OPTIONS] [PROGRAMS_DIR | --NAME PATH ...] [-- LAUNCHER ...]
//
// PROGRAMS_DIR holds the programs of the table of programs, each named as
// its task or with ".exe" or ".wasm" after it, directly or in a folder of
// that name (as a build tree of this project does); --NAME PATH gives the
// program of the task NAME. With neither, the programs of the runner's own
// release (beside it, or in the build tree around it) are checked. A
// launcher, if given, starts each program under test (for example wine for
// Windows programs, packaging/wasi-run for WebAssembly ones).
// Every run is in a fresh directory holding only its files, with no
// arguments and standard input on the null device.
//
// Its options, each with its default, are those that help() below prints
// for --help.
//
// A case NAME of CASES/<task>/ is a set of plain files:
//   NAME.in    the input file (absent: the program finds no input);
//   NAME.old   an output file left by an earlier run (optional);
//   NAME.out   the expected output file, byte for byte (absent: the program
//              must leave no output file);
//   NAME.err   the expected standard error, byte for byte; a case with one
//              expects exit status 1, a case without one status 0 and
//              silence. Its module name is written as the task's name
//              and stands for the file name of the program under test
//              (with ".exe" after it on Windows, ".wasm" for WASI).
// Prints one line for each failing case, saying what differed, and ends with
// "N passed, N failed". Exit status 0 when every case passed (or no
// difference was found), 1 otherwise, 2 for a wrong command line, a
// reference that fails, or a failure of the runner's own files.
#include "modes.hpp"
#include "options.hpp"
#include "support/run_program.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {
namespace fs = std::filesystem;
using kit::default_output_limit;
using kit::default_shrink_runs;
using kit::default_time_limit;
using kit::is_task;
using kit::program_table;
using kit::progress_report;
using kit::Setup;

// The tasks of the table, as a sentence lists them.
std::string task_names() {
  std::string names;
  for (std::size_t t = 0; t < std::size(program_table); ++t)
    names.append(t == 0                              ? ""
                 : t + 1 == std::size(program_table) ? " and "
                                                     : ", ")
        .append(program_table[t].name);
  return names;
}

void print_usage(std::ostream& out) {
  out << "usage: contest-programs-check [OPTIONS] [PROGRAMS_DIR |";
  for (const kit::ProgramFiles& task : program_table)
    out << " --" << task.name << " PATH";
  out << "] [-- LAUNCHER ...]\n"
         "       contest-programs-check --validate [--only TASK] [--quiet] FILE|DIR ...\n";
}

// A wrong command line: what is wrong, the usage, and exit status 2.
int usage(const std::string& problem) {
  std::cerr << "contest-programs-check: " << problem << "\n";
  print_usage(std::cerr);
  std::cerr << "(contest-programs-check --help lists the options)\n";
  return 2;
}

// One line of --help: the words, padded to the column of what it says, and
// each line of what it says.
void help_line(const std::string& words, const std::string& said) {
  std::string line = "  " + words;
  line.resize(std::max<std::size_t>(line.size() + 1, 21), ' ');
  for (std::size_t at = 0;;) {
    const std::size_t end = said.find('\n', at);
    std::cout << line << said.substr(at, end - at) << "\n";
    if (end == std::string::npos)
      return;
    at = end + 1;
    line = std::string(21, ' ');
  }
}

int help() {
  print_usage(std::cout);
  std::cout << "\n"
               "Checks programs of the tasks "
            << task_names()
            << " against the case files,\n"
               "or against this release's programs on random inputs, writes test data, or\n"
               "says whether inputs meet the tasks' rules (--validate).\n"
               "\n";
  help_line("PROGRAMS_DIR", "the programs under test: TASK, TASK.exe or TASK.wasm, there\n"
                            "or in a folder TASK (default: this release's own)");
  help_line("--TASK PATH", "the program under test of TASK");
  for (const kit::Option& option : kit::options) {
    std::string said = option.help;
    const std::string processors = "{processors}";
    if (const std::size_t at = said.find(processors); at != std::string::npos)
      said.replace(at, processors.size(), std::to_string(kit::processors()));
    help_line(std::string(option.name) + (*option.value != '\0' ? " " : "") + option.value, said);
  }
  help_line("-- LAUNCHER ...", "the command that starts each program under test");
  std::cout << "\n"
               "Exit status: 0 when every case passed or no difference was found, 1 otherwise,\n"
               "2 for a wrong command line, a missing program or case folder, a reference that\n"
               "fails, or a file or folder of the runner's own that cannot be written. With\n"
               "--validate: 0 when every input meets its task's rules, 1 otherwise, 2 for a\n"
               "wrong command line or a file or folder that is not there or cannot be read.\n"
               "\n"
               "Runs here: "
            << kit::containment() << ".\n";
  return 0;
}

// The whole of text as a number from 1 on, or nothing.
std::optional<std::uint64_t> count_in(const std::string& text, bool zero_too = false) {
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const std::uint64_t value = std::stoull(text);
  if (value == 0 && !zero_too)
    return std::nullopt;
  return value;
}

// The whole of text as a seed, 0 to 2^64 - 1, as the web page takes one.
std::optional<std::uint64_t> seed_in(const std::string& text) {
  if (text.empty() || text.size() > 20 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10)
      return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The programs in dir, for every task that has one there.
std::map<std::string, fs::path> programs_in(const fs::path& dir) {
  std::map<std::string, fs::path> found;
  for (const kit::ProgramFiles& task : program_table)
    for (const fs::path& folder : {dir, dir / task.name})
      for (const char* extension : {"", ".exe", ".wasm"}) {
        const fs::path candidate = folder / (std::string(task.name) + extension);
        if (!found.contains(task.name) && fs::is_regular_file(candidate))
          found[task.name] = candidate;
      }
  return found;
}

// Where the program of task was looked for, as a judge can check it: the
// path given with --TASK (with a hint where it reads as a command with its
// arguments), or the names tried in dir and in its folder of the task.
std::string where_looked(const std::string& task, const std::map<std::string, fs::path>& given,
                         const fs::path& dir) {
  if (const auto found = given.find(task); found != given.end()) {
    const std::string path = kit::text_of(found->second);
    std::string said = "no file " + path;
    if (path.find(' ') != std::string::npos)
      said += " (a program run by an interpreter is given as its file, with the interpreter "
              "after --: --" +
              task + " sol.py -- python3)";
    return said;
  }
  std::string tried;
  for (const fs::path& folder : {dir, dir / task})
    for (const char* extension : {"", ".exe", ".wasm"})
      tried += (tried.empty() ? "" : ", ") + kit::text_of(folder / (task + extension));
  return "none of " + tried;
}

// The runner's own file: as the system names it, or where that cannot be
// read (Linux without /proc), as a shell finds argv[0]: a path with a
// slash as it stands, a bare name on PATH; empty if neither finds one.
fs::path own_file(const std::string& argv0) {
  fs::path file = kit::own_executable();
  std::error_code error;
  if (!file.empty() || argv0.empty())
    return file;
  const std::string& name = argv0;
  if (name.find('/') != std::string::npos)
    return fs::weakly_canonical(fs::absolute(name), error);
  const char* path = std::getenv("PATH");
  for (std::string rest = path != nullptr ? path : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (fs::is_regular_file(candidate, error))
      return fs::weakly_canonical(fs::absolute(candidate), error);
  }
  return {};
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = kit::arguments(argc, argv);
  // The runner's own release: the programs beside it (an archive's bin/), or
  // around it (a build tree), and the case files it ships with.
  const fs::path own_path = own_file(args.empty() ? std::string() : args[0]);
  const fs::path own = own_path.parent_path();
  std::map<std::string, fs::path> release = programs_in(own);
  if (release.size() < std::size(program_table))
    release = programs_in(own.parent_path());
  // Beside it in a .zip, in share/ of a Linux release or a build tree.
  fs::path cases = own / "cases";
  if (!fs::is_directory(cases))
    cases = own.parent_path() / "share" / "contest-programs" / "cases";

  fs::path programs_dir, reference_dir, save = "found", generate_dir;
  // A judge's limits of every run: none that a release program comes near.
  kit::Options limits;
  unsigned jobs = kit::processors();
  limits.time_limit = default_time_limit;
  limits.output_limit = default_output_limit;
  std::map<std::string, fs::path> paths;
  std::set<std::string> only;
  std::vector<std::string> launcher;
  long random_count = 0, generate_count = 0;
  bool valid = false, keep_going = false, ignore_location = false, validate = false, quiet = false;
  // What each flag of the table (an option that takes no value) sets.
  const std::map<std::string, bool*> flags = {{"--valid", &valid},
                                              {"--keep-going", &keep_going},
                                              {"--ignore-location", &ignore_location},
                                              {"--validate", &validate},
                                              {"--quiet", &quiet}};
  // The words that are no option: the programs folder, or with --validate
  // the inputs.
  std::vector<std::string> words;
  int shrink_runs = default_shrink_runs;
  // Without --seed, the clock's last nine digits: a seed that changes with
  // every run, printed short enough to note down and give again.
  auto seed = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1000000000);
  const std::size_t count = args.size();
  for (std::size_t i = 1; i < count; ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      launcher.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    const auto* const option = std::find_if(std::begin(kit::options), std::end(kit::options),
                                            [&](const kit::Option& o) { return word == o.name; });
    if (option != std::end(kit::options) && *option->value == '\0') {
      if (word == "--help")
        return help();
      *flags.at(word) = true;
      continue;
    }
    if (word.rfind('-', 0) != 0) {
      words.push_back(word);
      continue;
    }
    const bool task_path = word.size() > 2 && is_task(word.substr(2));
    if (!task_path && option == std::end(kit::options))
      return usage("no option " + word);
    if (i + 1 == count)
      return usage(word + " needs a value");
    const std::string& value = args[++i];
    // The value as a whole number (from 1 on, or from 0 on with zero_too),
    // or nothing, with the problem said.
    std::string problem;
    const auto number = [&](bool zero_too = false) {
      const std::optional<std::uint64_t> n = count_in(value, zero_too);
      if (!n)
        problem.append(word)
            .append(" takes a whole number")
            .append(zero_too ? "" : " of 1 or more")
            .append(", not \"")
            .append(value)
            .append("\"");
      return n.value_or(0);
    };
    if (task_path) {
      paths[word.substr(2)] = fs::absolute(kit::path_of(value));
    } else if (word == "--cases") {
      cases = kit::path_of(value);
    } else if (word == "--only") {
      if (is_task(value))
        only.insert(value);
      else
        problem = "--only: no task \"" + value + "\"; the tasks are " + task_names();
    } else if (word == "--random") {
      random_count = static_cast<long>(number());
    } else if (word == "--seed") {
      const std::optional<std::uint64_t> parsed = seed_in(value);
      if (parsed)
        seed = *parsed;
      else
        problem =
            "--seed takes a whole number from 0 to 18446744073709551615, not \"" + value + "\"";
    } else if (word == "--save") {
      save = kit::path_of(value);
    } else if (word == "--reference") {
      reference_dir = fs::absolute(kit::path_of(value));
    } else if (word == "--time-limit" || word == "--cpu-limit") {
      char* end = nullptr;
      const double limit = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || !(limit > 0) || limit > 86400)
        problem = std::string(word)
                      .append(" takes seconds above 0 (fractions too), not \"")
                      .append(value)
                      .append("\"");
      else
        (word == "--time-limit" ? limits.time_limit : limits.processor_time_limit) = limit;
    } else if (word == "--output-limit") {
      limits.output_limit = number();
    } else if (word == "--memory-limit") {
      limits.memory_limit = std::min<std::uint64_t>(number(), std::uint64_t{1} << 40) << 20;
    } else if (word == "--shrink-runs") {
      shrink_runs = static_cast<int>(std::min<std::uint64_t>(number(true), 1000000000));
    } else if (word == "--jobs") {
      jobs = static_cast<unsigned>(std::min<std::uint64_t>(number(), 1024));
    } else if (word == "--generate") {
      generate_count = static_cast<long>(number());
      if (problem.empty() && i + 1 == count)
        problem = "--generate needs a count and a folder";
      else if (problem.empty())
        generate_dir = kit::path_of(args[++i]);
    }
    if (!problem.empty())
      return usage(problem);
  }
  if (validate) {
    if (random_count > 0 || generate_count > 0 || !launcher.empty())
      return usage("--validate runs no program: it takes no --random, --generate or launcher");
    return kit::validate_inputs(words, only, quiet);
  }
  if (quiet)
    return usage("--quiet is for --validate");
  if (words.size() > 1)
    return usage("a second programs folder, \"" + words[1] + "\"");
  if (!words.empty())
    programs_dir = fs::absolute(kit::path_of(words[0]));
  const auto wanted = [&](const std::string& task) { return only.empty() || only.contains(task); };

  // The programs under test: those named, else the release's own.
  std::map<std::string, fs::path> under_test =
      programs_dir.empty() && paths.empty() ? release : programs_in(programs_dir);
  for (const auto& [task, path] : paths)
    under_test[task] = path;
  const std::map<std::string, fs::path> reference =
      reference_dir.empty() ? release : programs_in(reference_dir);
  std::vector<kit::Program> programs, references;
  for (const kit::ProgramFiles& task : program_table) {
    programs.push_back({kit::text_of(under_test[task.name]), task.input, task.output, launcher});
    references.push_back(
        {reference.contains(task.name) ? kit::text_of(reference.at(task.name)) : "", task.input,
         task.output});
    const bool needs_reference = random_count > 0 || generate_count > 0;
    if (!wanted(task.name))
      continue;
    if (generate_count == 0 && !fs::is_regular_file(kit::path_of(programs.back().path))) {
      if (own_path.empty() && programs.back().path.empty())
        std::cerr << "contest-programs-check: cannot find its own release to check (no "
                     "/proc/self/exe, and no file found by its name): give the programs, as "
                     "a folder or with --"
                  << task.name << " PATH, and --cases DIR\n";
      else
        std::cerr << "contest-programs-check: no program " << task.name << ": "
                  << where_looked(task.name, paths, programs_dir.empty() ? own : programs_dir)
                  << "\n";
      return 2;
    }
    if (needs_reference && !fs::is_regular_file(kit::path_of(references.back().path))) {
      std::cerr << "contest-programs-check: no reference program " << task.name << ": "
                << where_looked(task.name, {}, reference_dir.empty() ? own : reference_dir) << "\n";
      return 2;
    }
  }

  Setup setup{programs, references, only, seed, limits, jobs, own_path};
  setup.valid = valid;
  setup.keep_going = keep_going;
  setup.shrink_runs = shrink_runs;
  setup.ignore_location = ignore_location;
  kit::end_runs_when_interrupted(progress_report);
  // A failure of the runner's own (a file or folder it cannot make or
  // write, a reference that fails) ends it with what failed and status 2,
  // never with a verdict on a program.
  try {
    if (generate_count > 0)
      return generate_data(setup, generate_count, generate_dir);
    if (random_count > 0)
      return random_mode(setup, random_count, save);
    return check_cases(setup, cases);
  } catch (const std::exception& error) {
    std::cout << std::flush;
    std::cerr << "contest-programs-check: " << error.what() << "\n";
    return 2;
  }
}
