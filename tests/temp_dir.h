#ifndef QELM_TESTS_TEMP_DIR_H_
#define QELM_TESTS_TEMP_DIR_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelm::testing {

// A fresh directory, removed with all it holds at the end of the test.
class TempDir final {
 public:
  TempDir();
  // One below `base` instead of the system's directory for temporary files.
  explicit TempDir(const std::filesystem::path& base);
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Makes a directory current for its lifetime.
class ScopedCurrentDirectory final {
 public:
  explicit ScopedCurrentDirectory(const std::filesystem::path& directory);
  ~ScopedCurrentDirectory();

 private:
  std::filesystem::path previous_;
};

// Sets or unsets an environment variable for its lifetime.
class ScopedEnv final {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// A new directory under `base` whose path is `length` characters long.
std::filesystem::path DirectoryOfLength(const std::filesystem::path& base, std::size_t length);

// Gives a file or a directory the append-only and immutable attributes of
// `attributes` (FS_APPEND_FL, FS_IMMUTABLE_FL, as chattr sets them), in place
// of those it had; false where its file system takes none.
bool SetFileAttributes(const std::filesystem::path& path, int attributes);
// A fresh directory on a file system that takes the append-only and immutable
// attributes: under the system's directory for temporary files, else under
// the current directory; nothing when neither takes them, with the reason in
// `why`.
std::unique_ptr<TempDir> DirectoryTakingAttributes(std::string& why);

// A socket bound to `path`, which stays when the socket is closed.
void MakeSocket(const std::filesystem::path& path);

void WriteFile(const std::filesystem::path& path, const std::string& content);
// A key file kept as keys should be, readable by its owner alone; the program
// warns about any other.
void WritePrivateFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);
// The names of the entries in `dir`, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& dir);

}  // namespace qelm::testing

#endif  // QELM_TESTS_TEMP_DIR_H_
