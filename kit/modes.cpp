/*
 * Keeps one shared progress record that the work updates and an interruption's report reads, and
 * provides the table lookups, case files and failure text that the modes use. A mode calls
 * begin_progress before a task's runs, then raises the done count as each run ends. The counters
 * are atomics, while the pending text is read and written under the record's lock.
 */
#include "modes.hpp"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace kit {

Progress progress;

std::string progress_report() {
  // Loaded once, so the null test and the text built from it see the same pointer even if
  // begin_progress stores another meanwhile.
  const char* task = progress.task.load();
  std::string said = "interrupted after " + std::to_string(progress.done.load()) + " of " +
                     std::to_string(progress.total.load()) +
                     (task == nullptr ? std::string(" cases") : std::string(" inputs of ") + task);
  const std::lock_guard<kit::Lock> held(progress.lock);
  // Empty once random_mode has printed the difference and cleared it with set_pending("").
  if (!progress.pending.empty())
    said += "; " + progress.pending;
  return said;
}

void begin_progress(const char* task, long total) {
  progress.done = 0;
  progress.total = total;
  progress.task = task;
}

void set_pending(std::string text) {
  const std::lock_guard<kit::Lock> held(progress.lock);
  progress.pending = std::move(text);
}

bool is_task(const std::string& name) {
  return std::any_of(std::begin(program_table), std::end(program_table),
                     [&](const ProgramFiles& task) { return name == task.name; });
}

const kit::Generator* generator_of(const std::string& task) {
  // By reference, since the address returned must be the table's entry, not a loop copy's.
  for (const kit::Generator& g : kit::generator_table)
    if (task == g.name)
      return &g;
  return nullptr;
}

void write_case(const fs::path& stem, const std::optional<std::string>& input, bool old,
                const Outcome& reference) {
  fs::create_directories(stem.parent_path());
  const auto write = [&](const char* extension, const std::string& bytes) {
    fs::path path = stem;
    // Appends to the file name as it stands: random_7_12 becomes random_7_12.in.
    path += extension;
    kit::write_file(path, bytes);
  };
  // An absent input writes no .in; an empty one writes an empty file.
  if (input)
    write(".in", *input);
  if (old)
    write(".old", kit::old_answer);
  if (reference.output)
    write(".out", *reference.output);
  if (reference.status != 0)
    write(".err", reference.err);
}

std::string reference_failed(const std::string& task, long number, std::uint64_t seed,
                             const std::string& ended, const std::optional<std::string>& input) {
  return "the reference " + task + " on input " + std::to_string(number) + " of seed " +
         std::to_string(seed) + ": " + ended + "; input " + quoted_excerpt(input) +
         " (a reference must run every input to its end: is the machine too loaded for the "
         "time limit?)";
}

} // namespace kit
