// The programs under test, as the table of programs names them: the
// programs of this build (under their emulator, for another processor), or
// those of another target's build, started under its launcher (the Windows
// programs under wine).
#pragma once

#include "program_paths.hpp"
#include "program_table.hpp"
#include "support/run_program.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The words of launcher_words, which separates them by byte 31.
inline std::vector<std::string> launcher() {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = launcher_words; *c != '\0'; ++c) {
    if (*c == '\037') {
      words.push_back(word);
      word.clear();
    } else {
      word += *c;
    }
  }
  if (!word.empty())
    words.push_back(word);
  return words;
}

inline constexpr bool windows_programs = WINDOWS_PROGRAMS != 0;
// WebAssembly programs under a WASI runtime, which shows them only the
// folder they run in.
inline constexpr bool wasi_programs = WASI_PROGRAMS != 0;
// Programs started under an emulator: Linux programs of another processor,
// or WebAssembly ones.
inline constexpr bool emulated = EMULATED != 0;

// The error numbers of the system that the programs are built for: an I/O
// error, and a full disk.
inline constexpr int io_error = windows_programs ? 31 : wasi_programs ? 29 : 5;
inline constexpr int full_disk = windows_programs ? 112 : wasi_programs ? 51 : 28;

// The program called name, under test; with faults, its variant on the seam
// that fails a chosen system call (a program that reports failures has one).
inline Program program(std::string_view name, bool faults = false) {
  for (const ProgramFiles& files : program_table) {
    if (name != files.name)
      continue;
    for (const ProgramPaths& paths : program_paths) {
      if (name == paths.name && (!faults || *paths.faults_path != '\0'))
        return {faults ? paths.faults_path : paths.path, files.input, files.output, launcher()};
    }
  }
  throw std::invalid_argument("no program \"" + std::string(name) + "\"" +
                              (faults ? " on the fault seam" : ""));
}

// The names of the programs that check their files and report a failure.
inline std::vector<std::string> programs_reporting_failures() {
  std::vector<std::string> names;
  for (const ProgramFiles& files : program_table) {
    if (files.reports_failures)
      names.emplace_back(files.name);
  }
  return names;
}

} // namespace kit
