// Files for the tests, on any system: a fresh temporary directory, and a
// file's bytes written or read whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kit {

// A lock for the little that the runner's threads share (its temporary
// folders, its runs), of the atomics alone: the compiler of the Windows
// programs has no std::mutex, which needs POSIX threads there. It is held
// only for a few instructions; an interrupted runner keeps it taken.
class Lock {
public:
  void lock() {
    while (taken_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { taken_.clear(std::memory_order_release); }

private:
  std::atomic_flag taken_;
};

// A fresh directory under the system's temporary directory, removed (with
// everything in it) when this object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// A path from its name as UTF-8 text, and its name as UTF-8 text: the
// runner keeps names as UTF-8 on every system (on Windows a path made from
// a plain string would read it in the ANSI code page, which cannot hold
// every name, and its string() would throw on such a name).
std::filesystem::path path_of(const std::string& utf8);
std::string text_of(const std::filesystem::path& path);

// Removes every TempDir that exists now and holds back new ones, for a
// process that is about to end without running their destructors (an
// interrupted runner). Returns how many it removed.
std::size_t remove_temporary_folders();

// The bytes of the regular files under dir together (links not followed),
// but for the file named aside directly in it: what a run has written in its
// folder, its input aside.
std::uintmax_t folder_bytes(const std::filesystem::path& dir, const std::string& aside);

// What a run's verdict names where its files together pass the output
// limit: "output limit exceeded (the files of its folder together)".
inline constexpr char every_file[] = "the files of its folder together";

void write_file(const std::filesystem::path& path, const std::string& bytes);
// The file's bytes, or nothing if it does not exist.
std::optional<std::string> read_file(const std::filesystem::path& path);

} // namespace kit
