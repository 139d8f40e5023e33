/*
 * Records a body transfer's failure from any thread, keeping only the one first in the file, and
 * later ends the run with it on the main thread.
 */
#include "container/deferred_failure.h"

#include "container/checked_io.h"

namespace qelm {

void DeferredFailure::ReadFailed(std::int64_t position, platform::IoError error) {
  Keep(position, Kind::kReading, error);
}

void DeferredFailure::WriteFailed(std::int64_t position, platform::IoError error) {
  Keep(position, Kind::kWriting, error);
}

void DeferredFailure::InputChanged(std::int64_t position) {
  Keep(position, Kind::kInputChanged, platform::kNoError);
}

void DeferredFailure::Keep(std::int64_t position, Kind kind, platform::IoError error) {
  // A run on one thread reads a part before it writes it.
  const std::int64_t order = 2 * position + (kind == Kind::kWriting ? 1 : 0);
  const std::lock_guard lock(mutex_);
  if (Happened() && order >= order_) return;
  order_ = order;
  kind_ = kind;
  error_ = error;
  happened_.store(true, std::memory_order_relaxed);
}

void DeferredFailure::Raise() const {
  if (!Happened()) return;
  switch (kind_) {
    case Kind::kReading:
      CheckIo(error_, "reading the input file");
      break;
    case Kind::kWriting:
      CheckIo(error_, "writing the output file");
      break;
    case Kind::kInputChanged:
      FailInputChanged();
  }
}

}  // namespace qelm
