// What the runner's modes share: what a run of the runner checks (its
// setup), how far the work has come (for an interruption's report), the
// generated inputs of each task, the case files it writes, and the modes
// themselves: the case files (case_mode.cpp), random inputs against the
// reference (random_mode.cpp) and test data (generate_mode.cpp).
#pragma once

#include "difference.hpp"
#include "draw.hpp"
#include "generator_table.hpp"
#include "program_table.hpp"
#include "shrink.hpp"
#include "support/run_program.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit {

namespace fs = std::filesystem;

// The limits of every run unless the command line says otherwise: far
// above what any release program takes (a fresh wine prefix takes some
// seconds at its first start) and writes.
constexpr double default_time_limit = 30;
constexpr std::uint64_t default_output_limit = 16 << 20;

// What a run of the runner checks: the programs under test and the
// reference, one of each a task, and the tasks asked for.
struct Setup {
  std::vector<kit::Program> programs, references;
  std::set<std::string> only;
  std::uint64_t seed = 0;
  kit::Options limits;                   // a judge's limits of every run
  unsigned jobs = 1;                     // runs at a time
  fs::path runner;                       // the runner's own file, for a replay command
  bool valid = false;                    // inputs within the tasks' rules only
  bool keep_going = false;               // --random goes on after a task's first difference
  int shrink_runs = default_shrink_runs; // the most runs of a shrink
  bool ignore_location = false;          // reports compared without their location
  bool wanted(const std::string& task) const { return only.empty() || only.contains(task); }
};

// How far the work has come, as an interruption reports it: the task at
// work, how many of how many cases or inputs are done, and a difference
// found but not yet printed (its shrink under way). Written by the work,
// read by the thread that takes the interruption.
struct Progress {
  std::atomic<const char*> task{nullptr}; // nothing: the case mode
  std::atomic<long> done{0}, total{0};
  kit::Lock lock;
  std::string pending; // under lock
};
extern Progress progress;

// "interrupted after 40 of 1000 inputs of pickcheap", and the difference
// that was being shrunk.
std::string progress_report();

// The work of a task begun: total cases or inputs, none done.
void begin_progress(const char* task, long total);

// The difference found but not yet printed, for an interruption's report.
void set_pending(std::string text);

// Whether name is a task's, one of the table of programs.
bool is_task(const std::string& name);

// What the kit knows of task's inputs (its generator and its rules), or
// nothing.
const kit::Generator* generator_of(const std::string& task);

// Calls each(t, task, next) for every task asked for that has a generator,
// where next() gives that task's generated inputs for the seed, in order
// (kit::draw).
template <class Each> void for_each_generated(const Setup& setup, Each each) {
  for (std::size_t t = 0; t < std::size(program_table); ++t) {
    const std::string task = program_table[t].name;
    const kit::Generator* inputs = generator_of(task);
    if (!setup.wanted(task) || inputs == nullptr)
      continue;
    kit::Random random(kit::task_seed(setup.seed, t));
    each(t, task, [&] { return kit::draw(random, *inputs, setup.valid); });
  }
}

// Writes a case of the reference's results: STEM.in, .old, .out and .err.
void write_case(const fs::path& stem, const std::optional<std::string>& input, bool old,
                const Outcome& reference);

// What the runner says of a reference that did not run to its end on an
// input: no verdict on the program under test can be drawn from it.
std::string reference_failed(const std::string& task, long number, std::uint64_t seed,
                             const std::string& ended, const std::optional<std::string>& input);

// The case files of cases against the programs under test.
int check_cases(const Setup& setup, const fs::path& cases);

// Whether each input file that words name (files, and folders of them)
// meets the rules of its task, of those in only (every task where it is
// empty); with quiet, only those that do not are named.
int validate_inputs(const std::vector<std::string>& words, const std::set<std::string>& only,
                    bool quiet);

// --random: count inputs a task through both; the first difference of each
// shrunk, printed and saved in save.
int random_mode(const Setup& setup, long random_count, const fs::path& save);

// --generate: count inputs a task with the reference's results, in dir,
// which must be new or empty.
int generate_data(const Setup& setup, long generate_count, const fs::path& generate_dir);

} // namespace kit
