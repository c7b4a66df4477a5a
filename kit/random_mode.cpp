// The random mode: generated inputs through the program under test and
// the reference; each difference shrunk, printed with the command that finds
// it again, and saved as a case.
#include "modes.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string_view>

namespace kit {
namespace {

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

// A command of the runner for the program under test of the task at t, as
// a shell runs it (every word quoted where it must be): the runner, the
// words given, the program, the limits and the comparison of this run
// where they are not the defaults, and the launcher.
std::string command_for(const Setup& setup, const std::vector<std::string>& words, std::size_t t) {
  std::string command =
      shell_word(setup.runner.empty() ? "contest-programs-check" : kit::text_of(setup.runner));
  for (const std::string& word : words)
    command.append(" ").append(shell_word(word));
  command.append(" --")
      .append(program_table[t].name)
      .append(" ")
      .append(shell_word(setup.programs[t].path));
  const kit::Options& limits = setup.limits;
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

} // namespace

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
      kit::for_each_index(static_cast<std::size_t>(batch), setup.jobs, [&](std::size_t k) {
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
                << kit::text_of(save / task) << "\n";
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
        command_for(setup, {"--cases", kit::text_of(fs::absolute(save)), "--only", task}, t);
    // What differed is printed before it is saved: a save that fails loses
    // nothing.
    std::cout << std::flush;
    set_pending("");
    write_case(stem, found->input, found->old, found->reference);
    std::cout << "  saved as " << kit::text_of(stem) << ".*; replay with:\n"
              << "  " << replay << "\n";
  });
  return any ? 1 : 0;
}

} // namespace kit
