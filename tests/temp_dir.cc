/*
 * Gives the tests scratch directories and files through std::filesystem alone. TempDir claims a
 * fresh directory under a base, closes it to all but its owner and removes it with everything in
 * it when destroyed, ignoring any error there. ScopedCurrentDirectory puts the earlier current
 * directory back when it ends. DirectoryOfLength builds a nested path of an exact length, and the
 * file helpers read and write bytes unchanged, throwing when a file cannot be opened or written.
 */
#include "tests/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace qelm::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

// A random name, claimed by creating the directory: one that another test has
// taken is passed over.
TempDir::TempDir(const std::filesystem::path& base) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // sizeof counts the closing NUL, so the highest index is sizeof - 2, which keeps every draw on
  // one of the 62 letters and digits.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "qelm-test-";
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    // create_directory returns false when the name already exists, so that name is passed over;
    // after 100 such names the constructor throws.
    if (std::filesystem::create_directory(base / name)) {
      path_ = base / name;
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
      return;
    }
  }
  throw std::runtime_error("no fresh directory under " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() { std::filesystem::current_path(previous_); }

std::filesystem::path DirectoryOfLength(const std::filesystem::path& base, std::size_t length) {
  std::filesystem::path dir = base;
  // Each step adds "/" and a name; the last takes what is left, at least one
  // character.
  while (dir.string().size() + 1 < length) {
    const std::size_t left = length - dir.string().size() - 1;
    // Each name stays at most 200 characters; for a base of 4 characters and length 400, steps of
    // 150 give 155 and then 306, and the last name of 93 ends at 400.
    dir /= std::string(left > 200 ? 150 : left, 'd');
  }
  // A base already at the length comes back unchanged, while one that is one short or too long
  // throws, since no name can be empty.
  if (dir.string().size() != length) throw std::runtime_error("no directory of that length");
  std::filesystem::create_directories(dir);
  return dir;
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  // The stream's state after the write catches both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WritePrivateFile(const std::filesystem::path& path, const std::string& content) {
  WriteFile(path, content);
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted because directory_iterator gives no order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qelm::testing
