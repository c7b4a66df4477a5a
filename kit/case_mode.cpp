// The case mode: each case file of a folder run through the program under
// test of its task, and what differed.
#include "modes.hpp"

#include <algorithm>
#include <iostream>
#include <map>

namespace kit {
namespace {

std::optional<std::string> part(const fs::path& stem, const char* extension) {
  fs::path path = stem;
  path += extension;
  return kit::read_file(path);
}

// Runs one case; returns what differed, or nothing when it passed. With
// ignore_location, reports that differ only in the location pass.
std::string run_one(const kit::Program& program, const std::string& task, const fs::path& stem,
                    const kit::Options& limits, bool ignore_location) {
  const std::optional<std::string> err = part(stem, ".err");
  const std::optional<std::string> expected_output = part(stem, ".out");
  const kit::Result result = kit::run_case(program, part(stem, ".in"), part(stem, ".old"), limits);
  const int expected_status = err ? 1 : 0;
  const std::string expected_err =
      err ? expected_report(*err, task, kit::module_name(program)) : "";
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

} // namespace

int check_cases(const Setup& setup, const fs::path& cases) {
  const auto& programs = setup.programs;
  const auto wanted = [&](const std::string& task) { return setup.wanted(task); };
  if (!fs::is_directory(cases)) {
    std::cerr << "contest-programs-check: no case directory " << cases << "\n";
    return 2;
  }
  // Every task asked for has its folder: a task left out in silence would
  // pass unchecked.
  for (const kit::ProgramFiles& task : program_table) {
    if (wanted(task.name) && !fs::is_directory(cases / task.name)) {
      std::cerr << "contest-programs-check: no case folder " << kit::text_of(cases / task.name)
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
  kit::for_each_index(all.size(), setup.jobs, [&](std::size_t c) {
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
              << kit::text_of(all[c].second.filename()) << ": " << differences[c] << "\n";
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}

} // namespace kit
