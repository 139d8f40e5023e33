#ifndef QELM_CONTAINER_PROGRESS_H_
#define QELM_CONTAINER_PROGRESS_H_

#include <chrono>
#include <cstdint>

namespace qelm {

// A percentage after "Scrambling: " or "Decrypt: " while a large file is
// worked on, shown only on a terminal and erased before any other text, so
// that the console text ends up as it would be without it. Main thread only.
class Progress final {
 public:
  // Files larger than this show it.
  static constexpr std::int64_t kLargeFile = std::int64_t{64} << 20;

  // Shows 0% at once when the file of `total` bytes is large enough.
  explicit Progress(std::int64_t total);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { Erase(); }

  // `done` of the total bytes are through; redrawn a few times a second.
  void Update(std::int64_t done);
  void Erase();

 private:
  void Show(std::int64_t done);

  std::int64_t total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point next_;
};

}  // namespace qelm

#endif  // QELM_CONTAINER_PROGRESS_H_
