// generate-inputs TASK SEED COUNT [valid]: the inputs that the runner's
// --generate COUNT --seed SEED draws for TASK (with valid, those of --valid),
// for the web page, which runs each through its reference and writes the
// test data. Built for WebAssembly only. On standard output, for each input
// in order:
//   "input N\n" and its N bytes, or "input none\n" where there is no input file;
//   "old N\n" and the N bytes of the old output file beside it, or "old none\n".
// generate-inputs validate TASK FILE: whether FILE meets TASK's rules, as
// the runner's --validate says it, for the web page's line under its input:
// "within\n", or "outside LINE COLUMN OFFSET\n" and the rule broken.
// Exit status 2 for a wrong command line, 1 for a file that cannot be read.
#include "draw.hpp"
#include "generator_table.hpp"
#include "program_table.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

namespace {

// A whole decimal number, or nothing.
std::optional<std::uint64_t> number(const char* text) {
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || stop == text)
    return std::nullopt;
  return value;
}

// A part of a record: its name, then its size and bytes, or "none".
void put(const char* name, const std::optional<std::string>& bytes) {
  if (bytes) {
    std::printf("%s %zu\n", name, bytes->size());
    (void)std::fwrite(bytes->data(), 1, bytes->size(), stdout);
  } else {
    std::printf("%s none\n", name);
  }
}

// The rules of the task named, or nothing.
const kit::Generator* task_named(const char* name) {
  for (const kit::Generator& g : kit::generator_table)
    if (std::strcmp(g.name, name) == 0)
      return &g;
  return nullptr;
}

int validate(const kit::Generator& task, const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr)
    return 1;
  kit::Reader reader(
      [](void* source, char* into, std::size_t size) {
        return std::fread(into, 1, size, static_cast<std::FILE*>(source));
      },
      file);
  const std::optional<kit::BrokenRule> broken = task.rules(reader);
  const bool failed = std::ferror(file) != 0;
  (void)std::fclose(file);
  if (failed)
    return 1;
  if (broken)
    std::printf("outside %llu %llu %llu\n%s\n", static_cast<unsigned long long>(broken->line),
                static_cast<unsigned long long>(broken->column),
                static_cast<unsigned long long>(broken->offset), broken->rule.c_str());
  else
    std::printf("within\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  const auto usage = [] {
    (void)std::fputs("usage: generate-inputs TASK SEED COUNT [valid]\n"
                     "       generate-inputs validate TASK FILE\n",
                     stderr);
    return 2;
  };
  if (argc == 4 && std::strcmp(argv[1], "validate") == 0) {
    const kit::Generator* task = task_named(argv[2]);
    return task == nullptr ? usage() : validate(*task, argv[3]);
  }
  if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "valid") != 0))
    return usage();
  const std::optional<std::uint64_t> seed = number(argv[2]);
  const std::optional<std::uint64_t> count = number(argv[3]);
  if (!seed || !count)
    return usage();
  // The task's place in the table of programs gives its random source.
  std::size_t task = 0;
  while (task < std::size(kit::program_table) &&
         std::strcmp(kit::program_table[task].name, argv[1]) != 0)
    ++task;
  const kit::Generator* inputs = task_named(argv[1]);
  if (task == std::size(kit::program_table) || inputs == nullptr)
    return usage();

  kit::Random random(kit::task_seed(*seed, task));
  for (std::uint64_t i = 0; i < *count; ++i) {
    const kit::Generated g = kit::draw(random, *inputs, argc == 5);
    put("input", g.input);
    put("old", g.old ? std::optional<std::string>(kit::old_answer) : std::nullopt);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
