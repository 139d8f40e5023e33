#include <algorithm>
#include <atomic>
#include <cstring>

#include "container/batch_plan.h"
#include "container/checked_io.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "container/progress.h"
#include "container/threads.h"
#include "support/path.h"
#include "support/run_end.h"

namespace qelm {
namespace {

constexpr int kUnreadableFileExitCode = 254;

[[noreturn]] void Refuse(std::string_view message, std::string_view detail = {}) {
  platform::ConsoleWrite(message);
  platform::ConsoleWrite(detail);
  platform::ConsoleEndLine();
  EndRun(kUnreadableFileExitCode);
}

[[noreturn]] void RefuseDamaged() {
  Refuse("Damaged file: size does not match the stored length.");
}

TrailerBytes ReadTrailer(platform::InputFile& input) {
  if (input.Size() < static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();
  TrailerBytes bytes;
  std::size_t moved = 0;
  CheckIo(input.ReadAt(input.Size() - TrailerLength, bytes.data(), bytes.size(), moved),
          "reading the input file");
  if (moved != bytes.size()) RefuseDamaged();
  return bytes;
}

// "." and the stored characters; one that would lead out of the current
// directory stands as "_".
ShortString RestoredExtension(const std::array<char, 3>& field) {
  ShortString extension = ".";
  for (const char c : field) extension += platform::IsPathCharacter(c) ? '_' : c;
  return extension;
}

// The name the file is created under: up to its first NUL byte and without
// trailing blanks and dots, as Windows treats every name it is given.
ShortString FileSystemName(ShortString name) {
  name.Truncate(name.view().find('\0'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.PopBack();
  return name;
}

// Reads a batch into `lead` after the block its chain starts from: the IV for
// the first, else the ciphertext block before it.
bool ReadBatch(platform::InputFile& input, const Batch& batch, const CipherBlock& iv,
               std::uint32_t* lead, DeferredFailure& failure) {
  if (batch.offset > 0) {
    return ReadExactlyAt(input, batch.offset - 8, lead, batch.Length() + 8, failure);
  }
  std::copy(iv.begin(), iv.end(), lead);
  return ReadExactlyAt(input, 0, lead + BatchBuffers::kLeadWords, batch.Length(), failure);
}

// Each thread decrypts the next batch not yet taken, with a copy of the cipher
// whose chain starts at the block before the batch, until none is left or one
// of them fails. Small files get one thread, large ones one per processor.
void DecryptBody(platform::InputFile& input, platform::OutputFile& output,
                 const BodyLayout& layout, const CipherBlock& iv, DeferredFailure& failure) {
  int threads = std::min(AllowedThreads(), BatchBuffers::kTotalChunks);
  const BatchBuffers buffers(threads);
  const BatchPlan plan(layout, buffers.ChunksPerSlot());
  threads = std::clamp(plan.Count(), 1, threads);
  Progress progress(input.Size());
  std::atomic<std::int32_t> next = 0;
  std::atomic<std::int64_t> done = 0;
  RunOnThreads(threads, [&](int thread) {
    BlowfishCbcCrypt part = Cipher();
    std::uint32_t* const lead = buffers.Slot(thread);
    std::uint32_t* const words = lead + BatchBuffers::kLeadWords;
    for (std::int32_t index = next++; index < plan.Count() && !failure.Happened();
         index = next++) {
      const Batch batch = plan[index];
      if (!ReadBatch(input, batch, iv, lead, failure)) return;
      part.SetIV({lead[0], lead[1]});
      part.ResetChain();
      DeCryptBatch(part, batch, words);
      if (!WriteAllAt(output, batch.offset, words, batch.PlainLength(), failure)) return;
      const std::int64_t through = done += batch.Length();
      // The console belongs to the main thread.
      if (thread == 0) progress.Update(through);
    }
  });
}

// The trailer read first must still be the one that ends the file.
void CheckTrailerStillEnds(platform::InputFile& input, const BodyLayout& layout,
                           const TrailerBytes& trailer, DeferredFailure& failure) {
  TrailerBytes again;
  if (!ReadExactlyAt(input, layout.body, again.data(), again.size(), failure)) return;
  if (again != trailer) return failure.InputChanged(layout.body);
  ExpectEndOfInputAt(input, layout.body + std::int64_t{TrailerLength}, failure);
}

}  // namespace

void DecryptFile(const ShortString& input_name, ShortString& output_name) {
  platform::InputFile input;
  CheckOpenResult(input.Open(input_name));
  const ShortString name = SplitPath(ExpandPath(input_name)).name;

  const TrailerBytes trailer_bytes = ReadTrailer(input);
  const Trailer trailer = Decode(trailer_bytes);
  if (trailer.Version != FormatVersion) {
    Refuse("Wrong version. File was Encrypted with version ", trailer.Version == 1 ? "1.3" : "???");
  }
  if (trailer.PlainLength < 0) RefuseDamaged();
  const BodyLayout layout = LayoutFor(trailer.PlainLength);
  if (input.Size() != layout.body + static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();

  if (output_name.empty()) output_name = name + RestoredExtension(trailer.Extension);
  platform::OutputFile output;
  CheckOpenResult(output.Create(FileSystemName(output_name)));

  DeferredFailure failure;
  DecryptBody(input, output, layout, trailer.IV, failure);
  if (!failure.Happened()) CheckTrailerStillEnds(input, layout, trailer_bytes, failure);
  failure.Raise();
  Finish(input, output);
}

}  // namespace qelm
