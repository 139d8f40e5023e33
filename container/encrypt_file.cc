#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "container/batch_plan.h"
#include "container/checked_io.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "container/progress.h"
#include "container/threads.h"
#include "runtime/path.h"
#include "runtime/run_end.h"

namespace qelm {
namespace {

// The body's batches, taking turns in two buffers.
class Body final {
 public:
  Body(platform::InputFile& input, platform::OutputFile& output, const BodyLayout& layout,
       const TrailerBytes& trailer, DeferredFailure& failure)
      : input_(input),
        output_(output),
        trailer_(trailer),
        failure_(failure),
        plan_(layout, buffers_.ChunksPerSlot()) {}

  std::int32_t Count() const { return plan_.Count(); }

  bool Read(std::int32_t index) {
    const Batch batch = plan_[index];
    auto* bytes = reinterpret_cast<unsigned char*>(Words(index));
    if (!ReadExactlyAt(input_, batch.offset, bytes, batch.PlainLength(), failure_)) return false;
    // The pad bytes are the first bytes of the IV as the trailer holds it.
    std::memcpy(bytes + batch.PlainLength(), trailer_.data(), batch.padded_tail - batch.tail);
    return true;
  }

  // Runs on the chain's thread, the one thread that touches the cipher.
  std::int64_t Encrypt(std::int32_t index) {
    const Batch batch = plan_[index];
    EnCryptBatch(Cipher(), batch, Words(index));
    return batch.offset + batch.Length();
  }

  bool Write(std::int32_t index) {
    const Batch batch = plan_[index];
    return WriteAllAt(output_, batch.offset, Words(index), batch.Length(), failure_);
  }

 private:
  std::uint32_t* Words(std::int32_t index) {
    return buffers_.Slot(index % 2) + BatchBuffers::kLeadWords;
  }

  platform::InputFile& input_;
  platform::OutputFile& output_;
  const TrailerBytes& trailer_;
  DeferredFailure& failure_;
  BatchBuffers buffers_{2};
  const BatchPlan plan_;
};

// Counts of the batches passed between the thread that reads and writes and
// the thread of the chain.
class Handoff final {
 public:
  void Read() { Advance(read_); }
  void Encrypted() { Advance(encrypted_); }
  // No batch will be read any more.
  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  // False when batch `index` will never be read.
  bool WaitRead(std::int32_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return read_ > index || stopped_; });
    return read_ > index;
  }
  void WaitEncrypted(std::int32_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return encrypted_ > index; });
  }

 private:
  void Advance(std::int32_t& count) {
    const std::lock_guard lock(mutex_);
    ++count;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t read_ = 0;
  std::int32_t encrypted_ = 0;
  bool stopped_ = false;
};

// Writes each batch once the chain is through it and reads the next into its
// buffer, while the chain works on the other buffer. It stops at the first
// failure; the chain never fails, so each wait here ends.
void ReadAndWrite(Body& body, Handoff& handoff) {
  bool ok = true;
  for (std::int32_t index = 0; ok && index < body.Count() + 2; ++index) {
    if (index >= 2) {
      handoff.WaitEncrypted(index - 2);
      ok = body.Write(index - 2);
    }
    if (ok && index < body.Count()) {
      ok = body.Read(index);
      if (ok) handoff.Read();
    }
  }
  handoff.Stop();
}

void Chain(Body& body, Handoff& handoff, Progress& progress) {
  for (std::int32_t index = 0; index < body.Count() && handoff.WaitRead(index); ++index) {
    progress.Update(body.Encrypt(index));
    handoff.Encrypted();
  }
}

// The chain runs on this thread. With a second thread allowed, the reads and
// writes overlap with it there; otherwise, or when no thread can be started,
// each batch is read, encrypted and written in turn.
void EncryptBody(Body& body, std::int64_t file_size) {
  Progress progress(file_size);
  if (AllowedThreads() >= 2 && body.Count() >= 2) {
    Handoff handoff;
    if (std::optional<std::jthread> io = TryStartThread([&] { ReadAndWrite(body, handoff); })) {
      Chain(body, handoff, progress);
      return;
    }
  }
  for (std::int32_t index = 0; index < body.Count(); ++index) {
    if (!body.Read(index)) return;
    progress.Update(body.Encrypt(index));
    if (!body.Write(index)) return;
  }
}

}  // namespace

void EncryptFile(const ShortString& input_name, ShortString& output_name) {
  platform::InputFile input;
  CheckFullPathFits(input_name);
  CheckOpenResult(input.Open(input_name), input_name);
  if (input.Size() > MaxPlainLength) {
    EndRun(
        ExitStatus::kFileTooLarge,
        {"File too large: at most " + std::to_string(MaxPlainLength) + " bytes can be encrypted."},
        FailureReason{input_name, "file too large"});
  }
  const auto length = static_cast<std::int32_t>(input.Size());
  const BodyLayout layout = LayoutFor(length);

  const PathParts parts = SplitPath(*FullPath(input_name));
  if (output_name.empty()) output_name = parts.name + EncryptedExtension;
  platform::OutputFile output;
  CheckFullPathFits(output_name);
  CheckOpenResult(output.Create(output_name, input), output_name);

  const TrailerBytes trailer =
      Encode({Cipher().GetIV(), FormatVersion, ExtensionField(parts.extension), length});
  DeferredFailure failure;
  Body body(input, output, layout, trailer, failure);
  EncryptBody(body, input.Size());
  if (!failure.Happened() && ExpectEndOfInputAt(input, length, failure)) {
    WriteAllAt(output, layout.body, trailer.data(), trailer.size(), failure);
  }
  failure.Raise();
  Finish(input, output);
}

}  // namespace qelm
