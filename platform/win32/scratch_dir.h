/*
 * Gives tests a directory of their own under the system temporary directory, named with 64 random
 * bits so that separate runs do not meet. It also gives helpers that write and read files there as
 * raw bytes. The directory lasts as long as the object. The destructor removes the directory and
 * all it holds, and ignores errors, so that it never throws.
 */
#ifndef QELM_PLATFORM_WIN32_SCRATCH_DIR_H_
#define QELM_PLATFORM_WIN32_SCRATCH_DIR_H_

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace qelm::platform::win32 {

// A fresh directory under the temporary directory, removed with all it holds.
class ScratchDir final {
 public:
  ScratchDir() {
    std::uint64_t random = 0;
    // Fails outright rather than fall back to a name another run could also pick.
    if (RandomBytes(&random, sizeof random) != kNoError) throw std::runtime_error("no random source");
    path_ = std::filesystem::temp_directory_path() / ("qelm-test-" + std::to_string(random));
    std::filesystem::create_directory(path_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // The full path of `name` inside, as the program writes paths.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& content) {
  // Binary mode keeps line ends as given, with no CRLF translation.
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qelm::platform::win32

#endif  // QELM_PLATFORM_WIN32_SCRATCH_DIR_H_
