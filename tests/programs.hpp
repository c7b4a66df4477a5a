// The programs under test, with the names of their files: the programs of
// this build (under their emulator, for another processor), or the Windows
// programs of the cross build, started under wine.
#pragma once

#include "support/run_program.hpp"

#include <string>
#include <vector>

namespace e2e {

// The words of LAUNCHER, which separates them by byte 31.
inline std::vector<std::string> launcher() {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = LAUNCHER; *c != '\0'; ++c) {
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
// Linux programs of another processor, started under its emulator.
inline constexpr bool emulated = EMULATED != 0;

inline const Program divchain{DIVCHAIN_PATH, "Chain.in", "Chain.out", launcher()};
inline const Program pickcheap{PICKCHEAP_PATH, "olymp.in", "olymp.out", launcher()};
inline const Program digitsum{DIGITSUM_PATH, "sum.in", "sum.out", launcher()};
inline const Program chainstub{CHAINSTUB_PATH, "chain.in", "chain.out", launcher()};

// The checking programs with a seam that fails a chosen system call.
inline const Program pickcheap_faults{PICKCHEAP_FAULTS_PATH, "olymp.in", "olymp.out", launcher()};
inline const Program digitsum_faults{DIGITSUM_FAULTS_PATH, "sum.in", "sum.out", launcher()};
inline const Program chainstub_faults{CHAINSTUB_FAULTS_PATH, "chain.in", "chain.out", launcher()};

} // namespace e2e
