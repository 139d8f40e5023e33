/*
 * Wraps the platform's opening, reading, writing and closing of files so that a failure ends the
 * run with its own message and exit status. The body's transfers, which may run on worker threads,
 * instead record their failure in a DeferredFailure and return false so that the caller can stop.
 */
#include "container/checked_io.h"

#include "runtime/path.h"

namespace qelm {
namespace {

// Any other count than `expected` means that the input has changed since its
// size was taken.
bool ReadExpecting(platform::InputFile& input, std::int64_t offset, void* buffer,
                   std::size_t count, std::size_t expected, DeferredFailure& failure) {
  // An error is kept as a read failure; with no error, a count other than the expected one is kept
  // as a change of the input, both at `offset`.
  std::size_t moved = 0;
  const platform::IoError error = input.ReadAt(offset, buffer, count, moved);
  if (error != platform::kNoError) {
    failure.ReadFailed(offset, error);
  } else if (moved != expected) {
    failure.InputChanged(offset);
  }
  return error == platform::kNoError && moved == expected;
}

}  // namespace

void FailInputChanged() {
  EndRun(ExitStatus::kInputChanged, {"", "", "Input file changed while reading."});
}

void CheckOpenResult(platform::IoError error, std::string_view name) {
  if (error != platform::kNoError) FailOpen(error, name, platform::LastOpenFailureReason());
}

void FailOpen(platform::IoError error, std::string_view name, std::string_view reason) {
  EndRun(OpenFailure(error), {"", "Please correct the problem and try again..."},
         FailureReason{name, reason});
}

void FailNameTooLong(std::string_view name) {
  FailOpen(platform::kFileNameTooLong, name, "name too long");
}

void CheckFullPathFits(const ShortString& name) {
  // An empty result from FullPath is refused as a name too long.
  if (!FullPath(name)) FailNameTooLong(name);
}

bool ReadExactlyAt(platform::InputFile& input, std::int64_t offset, void* buffer,
                   std::size_t count, DeferredFailure& failure) {
  return ReadExpecting(input, offset, buffer, count, count, failure);
}

bool ExpectEndOfInputAt(platform::InputFile& input, std::int64_t offset,
                        DeferredFailure& failure) {
  char byte;
  // One byte is asked for and none is expected: any byte found means the input grew past `offset`.
  return ReadExpecting(input, offset, &byte, 1, 0, failure);
}

bool WriteAllAt(platform::OutputFile& output, std::int64_t offset, const void* buffer,
                std::size_t count, DeferredFailure& failure) {
  const platform::IoError error = output.WriteAt(offset, buffer, count);
  if (error != platform::kNoError) failure.WriteFailed(offset, error);
  return error == platform::kNoError;
}

void Finish(platform::InputFile& input, platform::OutputFile& output) {
  // The input is closed and checked before the output is committed.
  CheckIo(input.Close(), "closing the input file");
  CheckIo(output.Commit(), "completing the output file");
}

}  // namespace qelm
