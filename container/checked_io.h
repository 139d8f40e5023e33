#ifndef QELM_CONTAINER_CHECKED_IO_H_
#define QELM_CONTAINER_CHECKED_IO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "container/deferred_failure.h"
#include "platform/platform.h"
#include "runtime/run_end.h"

namespace qelm {

// File operations that end the run when they fail, each with its own message
// and exit code.

// Opening the input or creating the output, of the file the user knows as
// `name`: the correction message, the reason where the platform tells it, and
// the error number as exit code.
void CheckOpenResult(platform::IoError error, std::string_view name);
[[noreturn]] void FailOpen(platform::IoError error, std::string_view name,
                           std::string_view reason);
// A name the program refuses before any file is touched: cut, it would name
// another file.
[[noreturn]] void FailNameTooLong(std::string_view name);
// A file whose full path would pass 255 characters is refused as a name too
// long before it is opened or created.
void CheckFullPathFits(const ShortString& name);

// Any other operation on the main thread: the run-time I/O error report.
// Inline, so that the report's location is the failing call site. The body's
// transfers below fail through DeferredFailure instead, whose report names the
// place where the main thread raises the failure, after the workers stop.
inline void CheckIo(platform::IoError error, std::string_view operation) {
  if (error != platform::kNoError) FailIo(error, operation);
}

// The input grew or shrank, or its content moved, while it was read.
[[noreturn]] void FailInputChanged();

// The transfers of the body, which may run on worker threads: a failure is
// kept in `failure` for the main thread to raise, and they return false.
// Reads exactly `count` bytes at `offset`; an input that ends early has changed
// since its size was taken.
bool ReadExactlyAt(platform::InputFile& input, std::int64_t offset, void* buffer,
                   std::size_t count, DeferredFailure& failure);
// Checks that the input holds nothing from `offset` on.
bool ExpectEndOfInputAt(platform::InputFile& input, std::int64_t offset,
                        DeferredFailure& failure);
bool WriteAllAt(platform::OutputFile& output, std::int64_t offset, const void* buffer,
                std::size_t count, DeferredFailure& failure);
// Closes the input and gives the output its name.
void Finish(platform::InputFile& input, platform::OutputFile& output);

}  // namespace qelm

#endif  // QELM_CONTAINER_CHECKED_IO_H_
