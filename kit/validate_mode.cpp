// The runner's validate mode: whether each input file meets the rules of
// the task that reads it, and where it first breaks one. A file is a
// task's by its name (the task's input file, as in a judge's test folder,
// tests/TASK/N/INPUT) or by its folder (NAME.in in a folder named for the
// task, as the case files are, cases/TASK/NAME.in); a folder given stands
// for every such file below it.
#include "modes.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit {
namespace {

// The task whose input file is at path, by its folder or by its name.
std::optional<std::string> task_of(const fs::path& path) {
  const std::string folder = kit::text_of(path.parent_path().filename());
  if (path.extension() == ".in" && is_task(folder))
    return folder;
  const std::string name = kit::text_of(path.filename());
  for (const kit::ProgramFiles& task : kit::program_table)
    if (name == task.input)
      return task.name;
  return std::nullopt;
}

// The tasks' input files, as a sentence lists them.
std::string input_names() {
  std::string names;
  for (const kit::ProgramFiles& task : kit::program_table)
    names += std::string(names.empty() ? "" : ", ") + task.input;
  return names;
}

std::size_t refill(void* source, char* into, std::size_t size) {
  auto& file = *static_cast<std::ifstream*>(source);
  file.read(into, static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(file.gcount());
}

struct Input {
  fs::path path;
  std::string shown; // its name as the command line gave it, or below a folder given
  std::string task;
};

int usage(const std::string& problem) {
  std::cerr << "contest-programs-check: " << problem << "\n";
  return 2;
}

} // namespace

int validate_inputs(const std::vector<std::string>& words, const std::set<std::string>& only,
                    bool quiet) {
  if (words.empty())
    return usage("--validate needs the input files or folders to validate");
  const auto wanted = [&](const std::string& task) { return only.empty() || only.contains(task); };
  std::vector<Input> inputs;
  for (const std::string& word : words) {
    const fs::path path = kit::path_of(word);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status)) {
      std::optional<std::string> task = task_of(path);
      if (!task && only.size() == 1)
        task = *only.begin();
      if (!task)
        return usage(word + ": no task reads a file of that name (" + input_names() +
                     ", or NAME.in in a folder named for its task); give its task with --only");
      if (wanted(*task))
        inputs.push_back({path, word, *task});
      continue;
    }
    if (!fs::exists(status))
      return usage(word + ": no such file or folder");
    if (!fs::is_directory(status))
      return usage(word + ": neither a file nor a folder (a device, a FIFO or a socket)");
    std::vector<Input> found;
    try {
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
        if (!entry.is_regular_file())
          continue;
        const std::optional<std::string> task = task_of(entry.path());
        if (!task && entry.path().extension() == ".in")
          return usage(kit::text_of(entry.path()) +
                       ": a .in file in a folder named for no task, and named as no task's input");
        if (task && wanted(*task))
          found.push_back({entry.path(), kit::text_of(entry.path()), *task});
      }
    } catch (const fs::filesystem_error& failure) {
      return usage(word + ": cannot be read: " + failure.code().message());
    }
    if (found.empty())
      return usage(word + ": holds no input of " +
                   (only.empty() ? "a task" : "the tasks asked for") +
                   ": a folder of case files (cases/TASK/NAME.in) or of a judge's test folders "
                   "(tests/TASK/N/INPUT)");
    std::sort(found.begin(), found.end(),
              [](const Input& a, const Input& b) { return a.shown < b.shown; });
    inputs.insert(inputs.end(), found.begin(), found.end());
  }

  long valid = 0, invalid = 0;
  for (const Input& input : inputs) {
    std::ifstream file(input.path, std::ios::binary);
    if (!file)
      return usage(input.shown + ": cannot be read");
    kit::Reader reader(refill, &file);
    const std::optional<kit::BrokenRule> broken = generator_of(input.task)->rules(reader);
    if (file.bad())
      return usage(input.shown + ": cannot be read to its end");
    if (broken) {
      ++invalid;
      std::cout << input.shown << ": outside " << input.task << "'s rules at line " << broken->line
                << ", column " << broken->column << " (byte " << broken->offset
                << "): " << broken->rule << "\n";
    } else {
      ++valid;
      if (!quiet)
        std::cout << input.shown << ": within " << input.task << "'s rules\n";
    }
  }
  std::cout << valid << " valid, " << invalid << " invalid\n" << std::flush;
  return invalid > 0 ? 1 : 0;
}

} // namespace kit
