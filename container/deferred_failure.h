#ifndef QELM_CONTAINER_DEFERRED_FAILURE_H_
#define QELM_CONTAINER_DEFERRED_FAILURE_H_

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/platform.h"

namespace qelm {

// A failure met where the run cannot end on the spot, on a worker thread or
// with workers still running. It is kept, the workers see it and stop, and the
// main thread, once they have, ends the run as the failure would have ended it
// at once. Of several failures the one first in the file is kept, the one a
// run on a single thread would have met first.
class DeferredFailure final {
 public:
  // `position` is the offset in the file of the transfer that failed.
  void ReadFailed(std::int64_t position, platform::IoError error);
  void WriteFailed(std::int64_t position, platform::IoError error);
  void InputChanged(std::int64_t position);

  bool Happened() const { return happened_.load(std::memory_order_relaxed); }
  // On the main thread, with no worker left: ends the run if a failure is kept.
  void Raise() const;

 private:
  enum class Kind { kReading, kInputChanged, kWriting };
  void Keep(std::int64_t position, Kind kind, platform::IoError error);

  std::atomic<bool> happened_{false};
  std::mutex mutex_;
  std::int64_t order_ = 0;
  Kind kind_ = Kind::kReading;
  platform::IoError error_ = platform::kNoError;
};

}  // namespace qelm

#endif  // QELM_CONTAINER_DEFERRED_FAILURE_H_
