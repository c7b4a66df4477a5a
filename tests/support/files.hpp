// Files for the tests, on any system: a fresh temporary directory, and a
// file's bytes written or read whole.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace e2e {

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

void write_file(const std::filesystem::path& path, const std::string& bytes);
// The file's bytes, or nothing if it does not exist.
std::optional<std::string> read_file(const std::filesystem::path& path);

} // namespace e2e
