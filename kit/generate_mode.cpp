// The generate mode: test data of generated inputs with the reference's
// results, as case files and as a judge's test folders.
#include "modes.hpp"

#include <iostream>
#include <stdexcept>

namespace kit {
namespace {

// A judge's test of one generated input, in a folder of its own that is
// judged alone: the input file (absent when the program finds none) and any
// old output file, under the names the program reads and finds them; in
// expected/, the output file after the run (absent when none is left), the
// exit status and standard error, with the program's own module name.
void write_test(const fs::path& folder, const kit::ProgramFiles& files, const Generated& g,
                const Outcome& right, const std::string& module) {
  fs::create_directories(folder / "expected");
  if (g.input)
    kit::write_file(folder / files.input, *g.input);
  if (g.old)
    kit::write_file(folder / files.output, kit::old_answer);
  if (right.output)
    kit::write_file(folder / "expected" / files.output, *right.output);
  kit::write_file(folder / "expected" / "status", std::to_string(right.status) + "\n");
  kit::write_file(folder / "expected" / "stderr", expected_report(right.err, files.name, module));
}

} // namespace

int generate_data(const Setup& setup, long generate_count, const fs::path& generate_dir) {
  // The folder is taken by making a lock in it, which only one run can
  // make; it must hold nothing else. The lock goes when the data is written.
  fs::create_directories(generate_dir);
  const fs::path lock = generate_dir / ".contest-programs-check-generating";
  if (!fs::create_directory(lock)) {
    std::cerr << "contest-programs-check: --generate: another run is writing into the folder "
              << kit::text_of(generate_dir) << " (or one stopped there: remove "
              << kit::text_of(lock) << ")\n";
    return 2;
  }
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(generate_dir))
    entries += entry.path() == lock ? 0 : 1;
  if (entries > 0) {
    fs::remove(lock);
    std::cerr << "contest-programs-check: --generate: the folder " << kit::text_of(generate_dir)
              << " is not empty; give a new or an empty one\n";
    return 2;
  }
  std::cout << "generate: seed " << setup.seed << (setup.valid ? ", inputs within the rules" : "")
            << "\n";
  // The folders' numbers, zero-padded to the count's width, so that they sort.
  const int width = static_cast<int>(std::to_string(generate_count).size());
  for_each_generated(setup, [&](std::size_t t, const std::string& task, auto next) {
    begin_progress(program_table[t].name, generate_count);
    // The inputs in order, then the reference's runs, jobs at a time.
    for (long first = 1; first <= generate_count;) {
      const long batch =
          std::min<long>(generate_count - first + 1, 64L * static_cast<long>(setup.jobs));
      std::vector<Generated> inputs;
      for (long i = 0; i < batch; ++i)
        inputs.push_back(next());
      kit::for_each_index(static_cast<std::size_t>(batch), setup.jobs, [&](std::size_t i) {
        const Generated& g = inputs[i];
        const Outcome right =
            outcome_of(setup.references[t], task, g.input, old_file(g.old), setup.limits);
        if (!right.ended.empty())
          throw std::runtime_error(reference_failed(task, first + static_cast<long>(i), setup.seed,
                                                    right.ended, g.input));
        char number[24];
        (void)std::snprintf(number, sizeof number, "%0*ld", width, first + static_cast<long>(i));
        write_case(generate_dir / "cases" / task /
                       ("seed_" + std::to_string(setup.seed) + "_" + number),
                   g.input, g.old, right);
        write_test(generate_dir / "tests" / task / number, program_table[t], g, right,
                   kit::module_name(setup.references[t]));
        ++progress.done;
      });
      first += batch;
    }
    std::cout << task << ": " << generate_count << " inputs in " << kit::text_of(generate_dir)
              << "\n";
  });
  fs::remove(lock);
  return 0;
}

} // namespace kit
