// The shrinker: a difference that --random found, made as small as the
// two programs still differ on, with the runs it took.
#pragma once

#include "difference.hpp"
#include "support/run_program.hpp"

#include <optional>
#include <string>

namespace kit {

// An input on which the program under test and the reference differ, what
// each gave, and the runs of its shrink so far.
struct FoundDifference {
  std::optional<std::string> input; // nothing: no input file
  bool old = false;
  Outcome tested, reference;
  int runs = 0;
  bool capped = false; // the shrink stopped at its cap of runs
};

// An old output file beside an input, or none.
std::optional<std::string> old_file(bool old);

// The most runs that a shrink makes, unless the command line says otherwise.
constexpr int default_shrink_runs = 5000;

// Shrinks found.input while the two programs still differ on it, to a
// fixed point of the edits: trying the smaller inputs in their order, jobs
// at a time, the first that differs is taken, as one at a time would take
// it, and found.runs counts the runs up to it, so that what is printed does
// not depend on jobs. An old output file is left out where the difference
// stays without it.
void shrink(FoundDifference& found, const kit::Program& tested, const kit::Program& reference,
            const std::string& task, const kit::Options& limits, unsigned jobs, int shrink_runs,
            bool ignore_location);

} // namespace kit
