// What the runner shows of a run: the bytes of a file or stream as an
// excerpt, where two of them first differ, and what one run gave (its
// outcome), as the case, random and generate modes compare them.
#pragma once

#include "support/run_program.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace kit {

// How many bytes of a file a report shows: a difference is shown by an
// excerpt of both sides around its first differing byte, never whole.
constexpr std::size_t excerpt_bytes = 200;

// At most excerpt_bytes of the bytes from `from` on, as a C string literal,
// so that CR, LF and the rest can be seen, with "..." where bytes are left
// out and the size of a file that is not shown whole.
std::string quoted_excerpt(const std::optional<std::string>& bytes, std::size_t from = 0);

// Where two files first differ, as a judge finds it: "first difference at
// byte 130 (line 2, column 7)"; and the offset from which to show both.
struct FirstDifference {
  std::string where;
  std::size_t from = 0;
};
FirstDifference first_difference(const std::optional<std::string>& a,
                                 const std::optional<std::string>& b);

// NAME "...", expected "...", shown from a little before their first
// difference.
std::string compared(const std::string& name, const std::optional<std::string>& actual,
                     const std::optional<std::string>& expected);

// The expected report with the task's name replaced by the module name.
std::string expected_report(const std::string& text, const std::string& task,
                            const std::string& module);

// A failure report with its location made "(location)", for an
// implementation that names its checks otherwise: the eight digits after
// the last " at " of the first line.
std::string without_location(std::string report);

// What one run of a program gave, as the cases compare it: the report's
// module name is written as the task's name.
struct Outcome {
  int status = 0;
  std::string ended; // how it ended, where it did not exit
  std::string out, err;
  std::optional<std::string> output;
  bool operator==(const Outcome&) const = default;
};
Outcome outcome_of(const kit::Program& program, const std::string& task,
                   const std::optional<std::string>& input,
                   const std::optional<std::string>& old_output, const kit::Options& limits);

// Whether two runs gave the same, as the runner compares them: with
// ignore_location, failure reports that differ only in the location are
// the same.
bool same_outcome(const Outcome& a, const Outcome& b, bool ignore_location);

// What a run gave, its output file shown from `from` on.
std::string describe(const Outcome& o, const char* output_name, std::size_t from);

} // namespace kit
