#include "files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

namespace kit {
namespace fs = std::filesystem;

fs::path path_of(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string text_of(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::uintmax_t folder_bytes(const fs::path& dir, const std::string& aside) {
  std::uintmax_t bytes = 0;
  std::error_code error;
  const fs::path left_out = dir / path_of(aside);
  for (fs::recursive_directory_iterator
           entry(dir, fs::directory_options::skip_permission_denied, error),
       end;
       !error && entry != end; entry.increment(error)) {
    // (A file that the run removes meanwhile counts nothing: its size is
    // then an error.)
    std::error_code gone;
    if (!entry->is_symlink(gone) && entry->is_regular_file(gone) && entry->path() != left_out) {
      const std::uintmax_t size = entry->file_size(gone);
      bytes += gone ? 0 : size;
    }
  }
  return bytes;
}

namespace {

// The TempDirs that exist, for remove_temporary_folders.
Lock folders_lock;
std::set<fs::path>& folders() {
  static std::set<fs::path> made;
  return made;
}

} // namespace

std::size_t remove_temporary_folders() {
  // The lock is kept: no folder is made or removed after this.
  folders_lock.lock();
  std::size_t removed = 0;
  for (const fs::path& folder : folders()) {
    std::error_code ignored;
    removed += fs::remove_all(folder, ignored) != static_cast<std::uintmax_t>(-1) ? 1 : 0;
  }
  return removed;
}

// create_directory makes the directory only if no other has its name, so a
// name taken by another run is never shared. Each thread seeds its names
// once.
TempDir::TempDir() {
  thread_local std::mt19937_64 random = [] {
    std::random_device seed;
    return std::mt19937_64(static_cast<std::uint64_t>(seed()) << 32 | seed());
  }();
  const fs::path base = fs::temp_directory_path();
  std::error_code last_error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("e2e-" + std::to_string(random() % 1000000000000ULL));
    if (fs::create_directory(candidate, last_error)) {
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
      path_ = candidate;
      const std::lock_guard<Lock> hold(folders_lock);
      folders().insert(path_);
      return;
    }
    if (last_error)
      break; // not a name taken: a folder that cannot be written, a full disk
  }
  throw std::runtime_error("cannot make a temporary folder under " + text_of(base) + ": " +
                           (last_error ? last_error.message() : "every name taken"));
}

TempDir::~TempDir() {
  {
    const std::lock_guard<Lock> hold(folders_lock);
    folders().erase(path_);
  }
  std::error_code ignored;
  if (fs::remove_all(path_, ignored) != static_cast<std::uintmax_t>(-1) &&
      !fs::exists(path_, ignored))
    return;
  // A test may have taken permissions away; give them back so that all goes.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A full disk shows only when the buffer is written out, at the close.
  file.close();
  if (!file)
    throw std::runtime_error("cannot write " + text_of(path) + ": " +
                             std::strerror(errno != 0 ? errno : EIO));
}

std::optional<std::string> read_file(const fs::path& path) {
  // A file that is not there (or a link to nothing) does not open.
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace kit
