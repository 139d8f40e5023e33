#ifndef QELM_TESTS_TEMP_DIR_H_
#define QELM_TESTS_TEMP_DIR_H_

// The files and directories of the unit tests of both systems and of the
// end-to-end tests, through std::filesystem alone.

#include <filesystem>
#include <string>
#include <vector>

namespace qelm::testing {

// A fresh directory, removed with all it holds at the end of the test. On a
// POSIX system only its owner may enter it.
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

// A new directory under `base` whose path is `length` characters long.
std::filesystem::path DirectoryOfLength(const std::filesystem::path& base, std::size_t length);

void WriteFile(const std::filesystem::path& path, const std::string& content);
// A key file kept as keys should be, readable by its owner alone; the program
// warns about any other.
void WritePrivateFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);
// The names of the entries in `dir`, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& dir);

}  // namespace qelm::testing

#endif  // QELM_TESTS_TEMP_DIR_H_
