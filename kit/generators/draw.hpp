// How the inputs of a task are drawn for a seed, the same in the runner
// (its random mode and its writer of test data) and in the web page's maker
// of test data: a random source of its own a task, the task's generator,
// now and then no input file at all, and an old output file beside half of
// them. Equal seeds give equal inputs, on every system.
#pragma once

#include "generator_table.hpp"
#include "kit.hpp"
#include "reading.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kit {

// The output file that an earlier run left, where one lies beside an input.
inline constexpr char old_answer[] = "old answer\r\n";

// The seed of the task at index task of the table of programs, in a run of
// the given seed.
inline std::uint64_t task_seed(std::uint64_t seed, std::size_t task) {
  return seed * 0x9E3779B97F4A7C15ULL + task + 1;
}

// A drawn input (nothing: the program finds no input file), and whether an
// old output file lies beside it.
struct Generated {
  std::optional<std::string> input;
  bool old = false;
};

// The next input of a task from its random source and generator. With
// valid, one that is missing or breaks the task's rules is drawn again.
inline Generated draw(Random& random, const Generator& task, bool valid) {
  for (;;) {
    std::string input = task.generate(random);
    const bool old = random.percent(50);
    const bool none = random.percent(2);
    if (none && !valid)
      return Generated{std::nullopt, old};
    if (none)
      continue;
    Reader reader(input);
    if (!valid || !task.rules(reader))
      return Generated{std::move(input), old};
  }
}

} // namespace kit
