#include "shrink.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "draw.hpp"

namespace kit {
namespace {

// The tokens of an input: maximal runs of bytes above 32, as [start, end).
std::vector<std::pair<std::size_t, std::size_t>> tokens_of(const std::string& input) {
  std::vector<std::pair<std::size_t, std::size_t>> tokens;
  for (std::size_t i = 0; i < input.size();) {
    if (static_cast<unsigned char>(input[i]) <= 32) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < input.size() && static_cast<unsigned char>(input[end]) > 32)
      ++end;
    tokens.emplace_back(i, end);
    i = end;
  }
  return tokens;
}

// One way to make an input smaller: its bytes [from, to) replaced by `by`.
struct Edit {
  std::size_t from = 0, to = 0;
  std::string by;
};

std::string edited(const std::string& input, const Edit& edit) {
  std::string result = input.substr(0, edit.from);
  result += edit.by;
  result.append(input, edit.to, std::string::npos);
  return result;
}

// a before b in the order that shrinking follows: fewer bytes, or as many
// and lower in byte order. Every step takes a smaller input, so it ends.
bool smaller_than(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The smaller numbers to try for a token: 0 and 1, half its value and its
// value without the last digit, its value without the sign; for any token,
// the token without its last byte; for the first (a count), the number of
// the tokens after it and one less.
std::vector<std::string> smaller_numbers(const std::string& token, bool first, std::size_t tokens) {
  std::vector<std::string> numbers = {"0", "1"};
  const bool sign = token[0] == '-' || token[0] == '+';
  const bool decimal = token.size() > (sign ? 1U : 0U) && token.size() <= 18 &&
                       std::all_of(token.begin() + (sign ? 1 : 0), token.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
  if (decimal) {
    const long long value = std::stoll(token);
    numbers.push_back(std::to_string(value / 2));
    numbers.push_back(std::to_string(value / 10));
    numbers.push_back(std::to_string(value < 0 ? -value : value));
  }
  if (token.size() > 1)
    numbers.push_back(token.substr(0, token.size() - 1));
  if (first) {
    numbers.push_back(std::to_string(tokens - 1));
    numbers.push_back(std::to_string(tokens > 1 ? tokens - 2 : 0));
  }
  return numbers;
}

// The edits that make input smaller, the largest cuts first: runs of
// tokens (with the blanks before them) of half the tokens, a quarter and so
// on to one; whole lines; smaller numbers; in a short input, each byte left
// out, and each byte made a 0 or a 1 (down to $000000000 or 32 zeros and a
// 1, where a wrong reading of the digits shows).
// They take memory in proportion to the input; each candidate is made from
// its edit only when it is run.
std::vector<Edit> edits_of(const std::string& input) {
  std::vector<Edit> edits;
  const auto tokens = tokens_of(input);
  for (std::size_t chunk = std::max<std::size_t>(tokens.size() / 2, 1); chunk >= 1; chunk /= 2) {
    for (std::size_t first = 0; first < tokens.size(); first += chunk) {
      const std::size_t last = std::min(first + chunk, tokens.size()) - 1;
      edits.push_back({first == 0 ? 0 : tokens[first - 1].second, tokens[last].second, ""});
    }
    if (chunk == 1)
      break;
  }
  for (std::size_t at = 0, end; (end = input.find('\n', at)) != std::string::npos; at = end + 1)
    edits.push_back({at, end + 1, ""});
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const auto [start, end] = tokens[t];
    const std::string token = input.substr(start, end - start);
    for (std::string& number : smaller_numbers(token, t == 0, tokens.size()))
      if (number != token)
        edits.push_back({start, end, std::move(number)});
  }
  if (input.size() <= 64) {
    for (std::size_t i = 0; i < input.size(); ++i)
      edits.push_back({i, i + 1, ""});
    for (std::size_t i = 0; i < input.size(); ++i)
      for (const char* digit : {"0", "1"})
        if (static_cast<unsigned char>(input[i]) > 32 && input[i] > *digit)
          edits.push_back({i, i + 1, digit});
  }
  return edits;
}

} // namespace

std::optional<std::string> old_file(bool old) {
  return old ? std::optional<std::string>(kit::old_answer) : std::nullopt;
}

void shrink(FoundDifference& found, const kit::Program& tested, const kit::Program& reference,
            const std::string& task, const kit::Options& limits, unsigned jobs, int shrink_runs,
            bool ignore_location) {
  using Outcomes = std::pair<Outcome, Outcome>;
  const auto outcomes = [&](const std::optional<std::string>& input, bool old) {
    return Outcomes{outcome_of(tested, task, input, old_file(old), limits),
                    outcome_of(reference, task, input, old_file(old), limits)};
  };
  if (found.old) {
    ++found.runs;
    const Outcomes o = outcomes(found.input, false);
    if (!same_outcome(o.first, o.second, ignore_location)) {
      found.old = false;
      found.tested = o.first;
      found.reference = o.second;
    }
  }
  if (!found.input)
    return;
  for (bool changed = true; changed;) {
    changed = false;
    const std::string input = *found.input;
    const std::vector<Edit> edits = edits_of(input);
    for (std::size_t next = 0; next < edits.size() && !changed;) {
      if (found.runs >= shrink_runs) {
        found.capped = true;
        return;
      }
      std::vector<std::string> batch;
      const auto room = std::min(static_cast<std::size_t>(jobs),
                                 static_cast<std::size_t>(shrink_runs - found.runs));
      while (next < edits.size() && batch.size() < room) {
        std::string candidate = edited(input, edits[next++]);
        if (smaller_than(candidate, input))
          batch.push_back(std::move(candidate));
      }
      std::vector<std::optional<Outcomes>> differing(batch.size());
      // A candidate on which the reference itself fails (a limit, a crash)
      // says nothing of the program under test: it is not taken.
      kit::for_each_index(batch.size(), jobs, [&](std::size_t i) {
        Outcomes o = outcomes(batch[i], found.old);
        if (o.second.ended.empty() && !same_outcome(o.first, o.second, ignore_location))
          differing[i] = std::move(o);
      });
      std::size_t taken = 0;
      while (taken < batch.size() && !differing[taken])
        ++taken;
      found.runs += static_cast<int>(std::min(taken + 1, batch.size()));
      if (taken < batch.size()) {
        found.input = std::move(batch[taken]);
        found.tested = std::move(differing[taken]->first);
        found.reference = std::move(differing[taken]->second);
        changed = true;
      }
    }
  }
}

} // namespace kit
