/*
 * Turns the bytes and results of runs into text a person can read, and decides when two results
 * count as equal. For a mismatch, first_difference finds the place, and its offset makes
 * quoted_excerpt show both sides from the same byte. Module names are swapped in opposite
 * directions by expected_report and outcome_of, so that a report can be compared under either
 * name. An absent file stays distinct from an empty one throughout.
 */
#include "difference.hpp"

#include <algorithm>
#include <cstdio>

namespace kit {

std::string quoted_excerpt(const std::optional<std::string>& bytes, std::size_t from) {
  if (!bytes)
    return "(no file)";
  // Without this clamp, an offset beyond the end would make the size subtraction-free range run
  // backwards; with it, such an offset gives an empty excerpt.
  from = std::min(from, bytes->size());
  const std::size_t to = std::min(bytes->size(), from + excerpt_bytes);
  std::string text = from > 0 ? "...\"" : "\"";
  for (std::size_t i = from; i < to; ++i) {
    // The unsigned copy keeps bytes from 128 up positive, so that 0xE9 prints as \xE9 and not as a
    // sign-extended int.
    const char c = (*bytes)[i];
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
  text += to < bytes->size() ? "\"..." : "\"";
  if (from > 0 || to < bytes->size())
    text += " (" + std::to_string(bytes->size()) + " bytes)";
  return text;
}

FirstDifference first_difference(const std::optional<std::string>& a,
                                 const std::optional<std::string>& b) {
  if (!a || !b)
    return {};
  const std::size_t size = std::min(a->size(), b->size());
  std::size_t at = 0;
  // If one file is a prefix of the other, this stops at the shorter one's size, which is then the
  // place reported.
  while (at < size && (*a)[at] == (*b)[at])
    ++at;
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    column = (*a)[i] == '\n' ? 1 : column + 1;
    line += (*a)[i] == '\n' ? 1 : 0;
  }
  // The excerpt starts 50 bytes early for context: a difference at byte 130 is shown from 80, one
  // at byte 50 or before from 0.
  return {" (first difference at byte " + std::to_string(at) + ", line " + std::to_string(line) +
              ", column " + std::to_string(column) + ")",
          at > excerpt_bytes / 4 ? at - excerpt_bytes / 4 : 0};
}

std::string compared(const std::string& name, const std::optional<std::string>& actual,
                     const std::optional<std::string>& expected) {
  const FirstDifference d = first_difference(actual, expected);
  return name + " " + quoted_excerpt(actual, d.from) + ", expected " +
         quoted_excerpt(expected, d.from) + d.where;
}

std::string expected_report(const std::string& text, const std::string& task,
                            const std::string& module) {
  const std::string written = "in module " + task + " at ";
  std::string report = text;
  const std::size_t at = report.find(written);
  if (at != std::string::npos)
    report.replace(at, written.size(), "in module " + module + " at ");
  return report;
}

std::string without_location(std::string report) {
  const std::size_t line_end = report.find(".\r\n");
  if (report.rfind("Exception ", 0) != 0 || line_end == std::string::npos)
    return report;
  // The match cannot reach past line_end, where a full stop stands, so the length replaced below
  // never underflows.
  const std::size_t at = report.rfind(" at ", line_end);
  if (at != std::string::npos)
    report.replace(at + 4, line_end - at - 4, "(location)");
  return report;
}

Outcome outcome_of(const kit::Program& program, const std::string& task,
                   const std::optional<std::string>& input,
                   const std::optional<std::string>& old_output, const kit::Options& limits) {
  const kit::Result result = kit::run_case(program, input, old_output, limits);
  Outcome o{result.run.status, result.run.ended, result.run.out, result.run.err, result.output};
  const std::string written = "in module " + kit::module_name(program) + " at ";
  const std::size_t at = o.err.find(written);
  if (at != std::string::npos)
    o.err.replace(at, written.size(), "in module " + task + " at ");
  return o;
}

bool same_outcome(const Outcome& a, const Outcome& b, bool ignore_location) {
  if (!ignore_location)
    return a == b;
  Outcome x = a, y = b;
  x.err = without_location(x.err);
  y.err = without_location(y.err);
  return x == y;
}

// The offset applies to the output file alone; both streams are shown from their start.
std::string describe(const Outcome& o, const char* output_name, std::size_t from) {
  return (o.ended.empty() ? "exit status " + std::to_string(o.status) : o.ended) +
         ", standard output " + quoted_excerpt(o.out) + ", standard error " +
         quoted_excerpt(o.err) + ", " + output_name + " " + quoted_excerpt(o.output, from);
}

} // namespace kit
