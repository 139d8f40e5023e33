#ifndef QELM_TESTS_POSIX_FIXTURES_H_
#define QELM_TESTS_POSIX_FIXTURES_H_

// What the POSIX tests set up through the system's own calls.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/temp_dir.h"

namespace qelm::testing {

// Sets or unsets an environment variable for its lifetime.
class ScopedEnv final {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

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

}  // namespace qelm::testing

#endif  // QELM_TESTS_POSIX_FIXTURES_H_
