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
#include "difference.hpp"
#include "draw.hpp"
#include "generator_table.hpp"
#include "program_table.hpp"
#include "shrink.hpp"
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
using kit::compared;
using kit::default_shrink_runs;
using kit::describe;
using kit::expected_report;
using kit::first_difference;
using kit::FirstDifference;
using kit::FoundDifference;
using kit::old_file;
using kit::Outcome;
using kit::outcome_of;
using kit::quoted_excerpt;
using kit::same_outcome;
using kit::shrink;
using kit::without_location;

using e2e::program_table;

bool is_task(const std::string& name) {
  return std::any_of(std::begin(program_table), std::end(program_table),
                     [&](const e2e::ProgramFiles& task) { return name == task.name; });
}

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
  for (const e2e::ProgramFiles& task : program_table)
    out << " --" << task.name << " PATH";
  out << "] [-- LAUNCHER ...]\n";
}

// A wrong command line: what is wrong, the usage, and exit status 2.
int usage(const std::string& problem) {
  std::cerr << "contest-programs-check: " << problem << "\n";
  print_usage(std::cerr);
  std::cerr << "(contest-programs-check --help lists the options)\n";
  return 2;
}

int help() {
  print_usage(std::cout);
  std::cout << "\n"
               "Checks programs of the tasks "
            << task_names()
            << " against the case files,\n"
               "or against this release's programs on random inputs, or writes test data.\n"
               "\n"
               "  PROGRAMS_DIR       the programs under test: TASK, TASK.exe or TASK.wasm, there\n"
               "                     or in a folder TASK (default: this release's own)\n"
               "  --TASK PATH        the program under test of TASK\n"
               "  --cases DIR        the case files (default: those of this release)\n"
               "  --only TASK        only TASK; several for several (default: every task)\n"
               "  --random N         N random inputs a task through the programs under test and\n"
               "                     the reference; the first difference shrunk, printed, saved\n"
               "  --seed S           the seed of --random and --generate (default: the time)\n"
               "  --shrink-runs N    the most runs of a shrink; one stopped there prints and\n"
               "                     saves what it has (default: 5000)\n"
               "  --save DIR         where --random saves what it found (default: found)\n"
               "  --keep-going       --random runs every input after a task's first difference,\n"
               "                     says how many differed and saves them (default: it stops)\n"
               "  --generate N DIR   N random inputs a task with the reference's results, as case\n"
               "                     files and as a judge's test folders, in DIR (new or empty)\n"
               "  --valid            only inputs within the tasks' rules for --random and\n"
               "                     --generate (default: any input, outside the rules too)\n"
               "  --ignore-location  failure reports that differ only in their location are\n"
               "                     the same (default: the location is compared)\n"
               "  --reference DIR    the programs that --random and --generate take as right\n"
               "                     (default: this release's own)\n"
               "  --time-limit S     the wall time of each run, in seconds, fractions too; a run\n"
               "                     past it is stopped with all it started (default: 30)\n"
               "  --cpu-limit S      the processor time of each run, its every process together,\n"
               "                     in seconds, fractions too; a run past it is stopped\n"
               "                     (default: none; the same verdicts however loaded the\n"
               "                     machine, with --time-limit as the guard against sleeping)\n"
               "  --output-limit B   the most bytes of each file a run writes (its output file,\n"
               "                     standard output and error), and of the files in its\n"
               "                     folder together; a run that writes more is stopped\n"
               "                     (default: 16777216)\n"
               "  --memory-limit M   the peak memory of each run in MiB (resident on Linux),\n"
               "                     watched as it runs; a run past it is stopped (default:\n"
               "                     none)\n"
               "  --jobs N           runs at a time (default: as many as this system runs at\n"
               "                     once, "
            << e2e::processors()
            << " here); the\n"
               "                     results and all it prints are the same for every N\n"
               "  --help             this text\n"
               "  -- LAUNCHER ...    the command that starts each program under test\n"
               "\n"
               "Exit status: 0 when every case passed or no difference was found, 1 otherwise,\n"
               "2 for a wrong command line, a missing program or case folder, a reference that\n"
               "fails, or a file or folder of the runner's own that cannot be written.\n"
               "\n"
               "Runs here: "
            << e2e::containment() << ".\n";
  return 0;
}

// A word as the shell of this system reads it back: as it stands if it
// holds nothing that the shell would take for its own, else quoted (in
// single quotes for a POSIX shell, double quotes for Windows's).
std::string shell_word(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("/_.,:=+-@%").find(c) != std::string_view::npos;
  });
  if (plain)
    return word;
#ifdef _WIN32
  return "\"" + word + "\"";
#else
  std::string quoted = "'";
  for (const char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
#endif
}

// The limits of every run unless the command line says otherwise: far
// above what any release program takes (a fresh wine prefix takes some
// seconds at its first start) and writes.
constexpr double default_time_limit = 30;
constexpr std::uint64_t default_output_limit = 16 << 20;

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

std::optional<std::string> part(const fs::path& stem, const char* extension) {
  fs::path path = stem;
  path += extension;
  return e2e::read_file(path);
}

// Runs one case; returns what differed, or nothing when it passed. With
// ignore_location, reports that differ only in the location pass.
std::string run_one(const e2e::Program& program, const std::string& task, const fs::path& stem,
                    const e2e::Options& limits, bool ignore_location) {
  const std::optional<std::string> err = part(stem, ".err");
  const std::optional<std::string> expected_output = part(stem, ".out");
  const e2e::Result result = e2e::run_case(program, part(stem, ".in"), part(stem, ".old"), limits);
  const int expected_status = err ? 1 : 0;
  const std::string expected_err =
      err ? expected_report(*err, task, e2e::module_name(program)) : "";
  std::string differences;
  const auto differ = [&](const std::string& what) {
    differences += (differences.empty() ? "" : "; ") + what;
  };
  if (!result.run.ended.empty())
    differ(result.run.ended + ", expected exit status " + std::to_string(expected_status));
  else if (result.run.status != expected_status)
    differ("exit status " + std::to_string(result.run.status) + ", expected " +
           std::to_string(expected_status));
  if (!result.run.out.empty())
    differ("standard output " + quoted_excerpt(result.run.out) + ", expected nothing");
  if (ignore_location ? without_location(result.run.err) != without_location(expected_err)
                      : result.run.err != expected_err)
    differ(compared("standard error", result.run.err, expected_err));
  if (result.output != expected_output)
    differ(compared(program.output, result.output, expected_output));
  return differences;
}

// Writes a case of the reference's results: STEM.in, .old, .out and .err.
void write_case(const fs::path& stem, const std::optional<std::string>& input, bool old,
                const Outcome& reference) {
  fs::create_directories(stem.parent_path());
  const auto write = [&](const char* extension, const std::string& bytes) {
    fs::path path = stem;
    path += extension;
    e2e::write_file(path, bytes);
  };
  if (input)
    write(".in", *input);
  if (old)
    write(".old", kit::old_answer);
  if (reference.output)
    write(".out", *reference.output);
  if (reference.status != 0)
    write(".err", reference.err);
}

std::string (*generator_of(const std::string& task))(kit::Random&) {
  for (const kit::Generator& g : kit::generator_table)
    if (task == g.name)
      return g.generate;
  return nullptr;
}

// The programs in dir, for every task that has one there.
std::map<std::string, fs::path> programs_in(const fs::path& dir) {
  std::map<std::string, fs::path> found;
  for (const e2e::ProgramFiles& task : program_table)
    for (const fs::path& folder : {dir, dir / task.name})
      for (const char* extension : {"", ".exe", ".wasm"}) {
        const fs::path candidate = folder / (std::string(task.name) + extension);
        if (!found.contains(task.name) && fs::is_regular_file(candidate))
          found[task.name] = candidate;
      }
  return found;
}

// What a run of the runner checks: the programs under test and the
// reference, one of each a task, and the tasks asked for.
struct Setup {
  std::vector<e2e::Program> programs, references;
  std::set<std::string> only;
  std::uint64_t seed = 0;
  e2e::Options limits;                   // a judge's limits of every run
  unsigned jobs = 1;                     // runs at a time
  fs::path runner;                       // the runner's own file, for a replay command
  bool valid = false;                    // inputs within the tasks' rules only
  bool keep_going = false;               // --random goes on after a task's first difference
  int shrink_runs = default_shrink_runs; // the most runs of a shrink
  bool ignore_location = false;          // reports compared without their location
  bool wanted(const std::string& task) const { return only.empty() || only.contains(task); }
};

using kit::Generated;

// How far the work has come, as an interruption reports it: the task at
// work, how many of how many cases or inputs are done, and a difference
// found but not yet printed (its shrink under way). Written by the work,
// read by the thread that takes the interruption.
struct Progress {
  std::atomic<const char*> task{nullptr}; // nothing: the case mode
  std::atomic<long> done{0}, total{0};
  e2e::Lock lock;
  std::string pending; // under lock
};
Progress progress;

// "interrupted after 40 of 1000 inputs of pickcheap", and the difference
// that was being shrunk.
std::string progress_report() {
  const char* task = progress.task.load();
  std::string said = "interrupted after " + std::to_string(progress.done.load()) + " of " +
                     std::to_string(progress.total.load()) +
                     (task == nullptr ? std::string(" cases") : std::string(" inputs of ") + task);
  const std::lock_guard<e2e::Lock> held(progress.lock);
  if (!progress.pending.empty())
    said += "; " + progress.pending;
  return said;
}

// The work of a task begun: total cases or inputs, none done.
void begin_progress(const char* task, long total) {
  progress.done = 0;
  progress.total = total;
  progress.task = task;
}

void set_pending(std::string text) {
  const std::lock_guard<e2e::Lock> held(progress.lock);
  progress.pending = std::move(text);
}

// Calls each(t, task, next) for every task asked for that has a generator,
// where next() gives that task's generated inputs for the seed, in order
// (kit::draw).
template <class Each> void for_each_generated(const Setup& setup, Each each) {
  for (std::size_t t = 0; t < std::size(program_table); ++t) {
    const std::string task = program_table[t].name;
    const auto generate = generator_of(task);
    if (!setup.wanted(task) || generate == nullptr)
      continue;
    kit::Random random(kit::task_seed(setup.seed, t));
    each(t, task, [&] { return kit::draw(random, generate, setup.valid); });
  }
}

// A judge's test of one generated input, in a folder of its own that is
// judged alone: the input file (absent when the program finds none) and any
// old output file, under the names the program reads and finds them; in
// expected/, the output file after the run (absent when none is left), the
// exit status and standard error, with the program's own module name.
void write_test(const fs::path& folder, const e2e::ProgramFiles& files, const Generated& g,
                const Outcome& right, const std::string& module) {
  fs::create_directories(folder / "expected");
  if (g.input)
    e2e::write_file(folder / files.input, *g.input);
  if (g.old)
    e2e::write_file(folder / files.output, kit::old_answer);
  if (right.output)
    e2e::write_file(folder / "expected" / files.output, *right.output);
  e2e::write_file(folder / "expected" / "status", std::to_string(right.status) + "\n");
  e2e::write_file(folder / "expected" / "stderr", expected_report(right.err, files.name, module));
}

// What the runner says of a reference that did not run to its end on an
// input: no verdict on the program under test can be drawn from it.
std::string reference_failed(const std::string& task, long number, std::uint64_t seed,
                             const std::string& ended, const std::optional<std::string>& input) {
  return "the reference " + task + " on input " + std::to_string(number) + " of seed " +
         std::to_string(seed) + ": " + ended + "; input " + quoted_excerpt(input) +
         " (a reference must run every input to its end: is the machine too loaded for the "
         "time limit?)";
}

// --generate: count inputs a task with the reference's results, in dir,
// which must be new or empty.
int generate_data(const Setup& setup, long generate_count, const fs::path& generate_dir) {
  // The folder is taken by making a lock in it, which only one run can
  // make; it must hold nothing else. The lock goes when the data is written.
  fs::create_directories(generate_dir);
  const fs::path lock = generate_dir / ".contest-programs-check-generating";
  if (!fs::create_directory(lock)) {
    std::cerr << "contest-programs-check: --generate: another run is writing into the folder "
              << e2e::text_of(generate_dir) << " (or one stopped there: remove "
              << e2e::text_of(lock) << ")\n";
    return 2;
  }
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(generate_dir))
    entries += entry.path() == lock ? 0 : 1;
  if (entries > 0) {
    fs::remove(lock);
    std::cerr << "contest-programs-check: --generate: the folder " << e2e::text_of(generate_dir)
              << " is not empty; give a new or an empty one\n";
    return 2;
  }
  std::cout << "generate: seed " << setup.seed << (setup.valid ? ", inputs within the rules" : "")
            << "\n";
  // The folders' numbers, zero-padded to the count's width, so that they sort.
  const int width = static_cast<int>(std::to_string(generate_count).size());
  for_each_generated(setup, [&](std::size_t t, const std::string& task, auto next) {
    begin_progress(program_table[t].name, generate_count);
    // The inputs in order, then the reference's runs, jobs at a time.
    for (long first = 1; first <= generate_count;) {
      const long batch =
          std::min<long>(generate_count - first + 1, 64L * static_cast<long>(setup.jobs));
      std::vector<Generated> inputs;
      for (long i = 0; i < batch; ++i)
        inputs.push_back(next());
      e2e::for_each_index(static_cast<std::size_t>(batch), setup.jobs, [&](std::size_t i) {
        const Generated& g = inputs[i];
        const Outcome right =
            outcome_of(setup.references[t], task, g.input, old_file(g.old), setup.limits);
        if (!right.ended.empty())
          throw std::runtime_error(reference_failed(task, first + static_cast<long>(i), setup.seed,
                                                    right.ended, g.input));
        char number[24];
        (void)std::snprintf(number, sizeof number, "%0*ld", width, first + static_cast<long>(i));
        write_case(generate_dir / "cases" / task /
                       ("seed_" + std::to_string(setup.seed) + "_" + number),
                   g.input, g.old, right);
        write_test(generate_dir / "tests" / task / number, program_table[t], g, right,
                   e2e::module_name(setup.references[t]));
        ++progress.done;
      });
      first += batch;
    }
    std::cout << task << ": " << generate_count << " inputs in " << e2e::text_of(generate_dir)
              << "\n";
  });
  fs::remove(lock);
  return 0;
}

// A command of the runner for the program under test of the task at t, as
// a shell runs it (every word quoted where it must be): the runner, the
// words given, the program, the limits and the comparison of this run
// where they are not the defaults, and the launcher.
std::string command_for(const Setup& setup, const std::vector<std::string>& words, std::size_t t) {
  std::string command =
      shell_word(setup.runner.empty() ? "contest-programs-check" : e2e::text_of(setup.runner));
  for (const std::string& word : words)
    command.append(" ").append(shell_word(word));
  command.append(" --")
      .append(program_table[t].name)
      .append(" ")
      .append(shell_word(setup.programs[t].path));
  const e2e::Options& limits = setup.limits;
  const auto seconds = [&](const char* option, double value) {
    char text[32];
    (void)std::snprintf(text, sizeof text, "%g", value);
    command.append(" ").append(option).append(" ").append(text);
  };
  if (limits.time_limit != default_time_limit)
    seconds("--time-limit", limits.time_limit);
  if (limits.processor_time_limit > 0)
    seconds("--cpu-limit", limits.processor_time_limit);
  if (limits.output_limit != default_output_limit)
    command.append(" --output-limit ").append(std::to_string(limits.output_limit));
  if (limits.memory_limit > 0)
    command.append(" --memory-limit ").append(std::to_string(limits.memory_limit >> 20));
  if (setup.ignore_location)
    command += " --ignore-location";
  if (!setup.programs[t].launcher.empty()) {
    command += " --";
    for (const std::string& word : setup.programs[t].launcher)
      command.append(" ").append(shell_word(word));
  }
  return command;
}

// --random: count inputs a task through both; the first difference of each
// task shrunk, printed and saved in save.
int random_mode(const Setup& setup, long random_count, const fs::path& save) {
  const std::uint64_t seed = setup.seed;
  const auto& programs = setup.programs;
  const auto& references = setup.references;
  std::cout << "random: seed " << seed << ", " << random_count << " inputs per task\n";
  bool any = false;
  for_each_generated(setup, [&](std::size_t t, const std::string& task, auto next) {
    // The inputs in order, a batch at a time, each batch's runs jobs at a
    // time; the first input that differs is the one of the lowest number,
    // whatever jobs is. found_at is its number. With keep_going every input
    // is run, and those that differ after the first are saved as they are.
    std::optional<FoundDifference> found;
    long found_at = 0, differed = 0;
    begin_progress(program_table[t].name, random_count);
    for (long i = 1; i <= random_count && (!found || setup.keep_going);) {
      const long batch = std::min<long>(random_count - i + 1, 16L * static_cast<long>(setup.jobs));
      std::vector<Generated> inputs;
      for (long k = 0; k < batch; ++k)
        inputs.push_back(next());
      std::vector<std::optional<FoundDifference>> differing(static_cast<std::size_t>(batch));
      e2e::for_each_index(static_cast<std::size_t>(batch), setup.jobs, [&](std::size_t k) {
        const Generated& g = inputs[k];
        Outcome a = outcome_of(programs[t], task, g.input, old_file(g.old), setup.limits);
        Outcome b = outcome_of(references[t], task, g.input, old_file(g.old), setup.limits);
        if (!b.ended.empty() || !same_outcome(a, b, setup.ignore_location))
          differing[k] = FoundDifference{g.input, g.old, std::move(a), std::move(b)};
        ++progress.done;
      });
      for (std::size_t k = 0; k < differing.size() && (!found || setup.keep_going); ++k, ++i) {
        if (!differing[k])
          continue;
        if (!differing[k]->reference.ended.empty())
          throw std::runtime_error(
              reference_failed(task, i, seed, differing[k]->reference.ended, differing[k]->input));
        ++differed;
        if (!found) {
          found = std::move(differing[k]);
          found_at = i;
          set_pending("input " + std::to_string(i) + " of seed " + std::to_string(seed) +
                      " differed, not yet shrunk; find it again with: " +
                      command_for(setup,
                                  {"--random", std::to_string(i), "--seed", std::to_string(seed),
                                   "--only", task},
                                  t));
        } else {
          write_case(save / task / ("random_" + std::to_string(seed) + "_" + std::to_string(i)),
                     differing[k]->input, differing[k]->old, differing[k]->reference);
        }
      }
    }
    if (!found) {
      std::cout << task << ": no difference in " << random_count << " inputs\n";
      return;
    }
    if (setup.keep_going)
      std::cout << task << ": " << differed << " of " << random_count
                << " inputs differed; those after the first saved unshrunk in "
                << e2e::text_of(save / task) << "\n";
    any = true;
    shrink(*found, programs[t], references[t], task, setup.limits, setup.jobs, setup.shrink_runs,
           setup.ignore_location);
    const fs::path stem =
        save / task / ("random_" + std::to_string(seed) + "_" + std::to_string(found_at));
    std::cout << "DIFFERENT " << task << ": input " << found_at << " of seed " << seed
              << ", shrunk in " << found->runs << " runs"
              << (found->capped
                      ? " (stopped at the cap of " + std::to_string(setup.shrink_runs) + ")"
                      : std::string())
              << " to\n"
              << "  " << program_table[t].input << " " << quoted_excerpt(found->input) << "\n";
    if (found->old)
      std::cout << "  old " << program_table[t].output << " " << quoted_excerpt(kit::old_answer)
                << "\n";
    const FirstDifference d = first_difference(found->tested.output, found->reference.output);
    std::cout << "  under test: " << describe(found->tested, program_table[t].output, d.from)
              << "\n"
              << "  reference:  " << describe(found->reference, program_table[t].output, d.from)
              << "\n";
    if (!d.where.empty() && found->tested.output != found->reference.output)
      std::cout << "  " << program_table[t].output << ":" << d.where << "\n";
    if (found->tested.err != found->reference.err)
      std::cout << "  standard error:"
                << first_difference(found->tested.err, found->reference.err).where << "\n";
    const std::string replay =
        command_for(setup, {"--cases", e2e::text_of(fs::absolute(save)), "--only", task}, t);
    // What differed is printed before it is saved: a save that fails loses
    // nothing.
    std::cout << std::flush;
    set_pending("");
    write_case(stem, found->input, found->old, found->reference);
    std::cout << "  saved as " << e2e::text_of(stem) << ".*; replay with:\n"
              << "  " << replay << "\n";
  });
  return any ? 1 : 0;
}

// The case files of cases against the programs under test.
int check_cases(const Setup& setup, const fs::path& cases) {
  const auto& programs = setup.programs;
  const auto wanted = [&](const std::string& task) { return setup.wanted(task); };
  if (!fs::is_directory(cases)) {
    std::cerr << "contest-programs-check: no case directory " << cases << "\n";
    return 2;
  }
  // Every task asked for has its folder: a task left out in silence would
  // pass unchecked.
  for (const e2e::ProgramFiles& task : program_table) {
    if (wanted(task.name) && !fs::is_directory(cases / task.name)) {
      std::cerr << "contest-programs-check: no case folder " << e2e::text_of(cases / task.name)
                << " of the task " << task.name << "\n";
      return 2;
    }
  }
  // Every case of every task, in the order of the table and of the names,
  // run jobs at a time and reported in that order.
  std::vector<std::pair<std::size_t, fs::path>> all;
  for (std::size_t t = 0; t < std::size(program_table); ++t) {
    if (!wanted(program_table[t].name))
      continue;
    std::set<fs::path> stems;
    for (const auto& entry : fs::directory_iterator(cases / program_table[t].name))
      stems.insert(entry.path().parent_path() / entry.path().stem());
    for (const fs::path& stem : stems)
      all.emplace_back(t, stem);
  }
  std::vector<std::string> differences(all.size());
  begin_progress(nullptr, static_cast<long>(all.size()));
  e2e::for_each_index(all.size(), setup.jobs, [&](std::size_t c) {
    const auto& [t, stem] = all[c];
    differences[c] =
        run_one(programs[t], program_table[t].name, stem, setup.limits, setup.ignore_location);
    ++progress.done;
  });
  int passed = 0;
  int failed = 0;
  for (std::size_t c = 0; c < all.size(); ++c) {
    if (differences[c].empty()) {
      ++passed;
      continue;
    }
    ++failed;
    std::cout << "FAILED " << program_table[all[c].first].name << "/"
              << e2e::text_of(all[c].second.filename()) << ": " << differences[c] << "\n";
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}

// Where the program of task was looked for, as a judge can check it: the
// path given with --TASK (with a hint where it reads as a command with its
// arguments), or the names tried in dir and in its folder of the task.
std::string where_looked(const std::string& task, const std::map<std::string, fs::path>& given,
                         const fs::path& dir) {
  if (const auto found = given.find(task); found != given.end()) {
    const std::string path = e2e::text_of(found->second);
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
      tried += (tried.empty() ? "" : ", ") + e2e::text_of(folder / (task + extension));
  return "none of " + tried;
}

// The runner's own file: as the system names it, or where that cannot be
// read (Linux without /proc), as a shell finds argv[0]: a path with a
// slash as it stands, a bare name on PATH; empty if neither finds one.
fs::path own_file(const std::string& argv0) {
  fs::path file = e2e::own_executable();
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
  const std::vector<std::string> args = e2e::arguments(argc, argv);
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
  e2e::Options limits;
  unsigned jobs = e2e::processors();
  limits.time_limit = default_time_limit;
  limits.output_limit = default_output_limit;
  std::map<std::string, fs::path> paths;
  std::set<std::string> only;
  std::vector<std::string> launcher;
  long random_count = 0, generate_count = 0;
  bool valid = false, keep_going = false, ignore_location = false;
  int shrink_runs = default_shrink_runs;
  auto seed = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1000000000);
  const std::size_t count = args.size();
  for (std::size_t i = 1; i < count; ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      launcher.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (word == "--help")
      return help();
    if (word == "--valid" || word == "--keep-going" || word == "--ignore-location") {
      (word == "--valid" ? valid : word == "--keep-going" ? keep_going : ignore_location) = true;
      continue;
    }
    if (word.rfind('-', 0) != 0) {
      if (!programs_dir.empty())
        return usage("a second programs folder, \"" + word + "\"");
      programs_dir = fs::absolute(e2e::path_of(word));
      continue;
    }
    const bool task_path = word.size() > 2 && is_task(word.substr(2));
    static const std::set<std::string> options = {
        "--cases",     "--only",        "--random",      "--seed",         "--save",
        "--reference", "--generate",    "--time-limit",  "--output-limit", "--cpu-limit",
        "--jobs",      "--shrink-runs", "--memory-limit"};
    if (!task_path && !options.contains(word))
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
      paths[word.substr(2)] = fs::absolute(e2e::path_of(value));
    } else if (word == "--cases") {
      cases = e2e::path_of(value);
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
      save = e2e::path_of(value);
    } else if (word == "--reference") {
      reference_dir = fs::absolute(e2e::path_of(value));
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
        generate_dir = e2e::path_of(args[++i]);
    }
    if (!problem.empty())
      return usage(problem);
  }
  const auto wanted = [&](const std::string& task) { return only.empty() || only.contains(task); };

  // The programs under test: those named, else the release's own.
  std::map<std::string, fs::path> under_test =
      programs_dir.empty() && paths.empty() ? release : programs_in(programs_dir);
  for (const auto& [task, path] : paths)
    under_test[task] = path;
  const std::map<std::string, fs::path> reference =
      reference_dir.empty() ? release : programs_in(reference_dir);
  std::vector<e2e::Program> programs, references;
  for (const e2e::ProgramFiles& task : program_table) {
    programs.push_back({e2e::text_of(under_test[task.name]), task.input, task.output, launcher});
    references.push_back(
        {reference.contains(task.name) ? e2e::text_of(reference.at(task.name)) : "", task.input,
         task.output});
    const bool needs_reference = random_count > 0 || generate_count > 0;
    if (!wanted(task.name))
      continue;
    if (generate_count == 0 && !fs::is_regular_file(e2e::path_of(programs.back().path))) {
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
    if (needs_reference && !fs::is_regular_file(e2e::path_of(references.back().path))) {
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
  e2e::end_runs_when_interrupted(progress_report);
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
