#include <algorithm>
#include <atomic>
#include <cstring>

#include "cipher/file_words.h"
#include "container/batch_plan.h"
#include "container/checked_io.h"
#include "container/file_cipher.h"
#include "container/file_procedures.h"
#include "container/format.h"
#include "container/progress.h"
#include "container/threads.h"
#include "platform/secret_memory.h"
#include "runtime/path.h"
#include "runtime/run_end.h"
#include "text/utf8.h"

namespace qelm {
namespace {

[[noreturn]] void RefuseDamaged() {
  EndRun(ExitStatus::kUnreadableFile, {"Damaged file: size does not match the stored length."});
}

// The input's size is known, so reading fewer bytes than it holds is damage.
void ReadAt(platform::InputFile& input, std::int64_t offset, void* buffer, std::size_t count) {
  std::size_t moved = 0;
  CheckIo(input.ReadAt(offset, buffer, count, moved), "reading the input file");
  if (moved != count) RefuseDamaged();
}

TrailerBytes ReadTrailer(platform::InputFile& input) {
  if (input.Size() < static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();
  TrailerBytes bytes;
  ReadAt(input, input.Size() - TrailerLength, bytes.data(), bytes.size());
  return bytes;
}

void StartChainAt(CipherBlock iv) {
  Cipher().SetIV(iv);
  Cipher().ResetChain();
}

// The pad bytes that end the body are the first bytes of the IV, so the last
// block, decrypted alone, tells a wrong key or a damaged file before any output
// exists. A body without pad bytes holds nothing to check.
void CheckPadBytes(platform::InputFile& input, const BodyLayout& layout,
                   const TrailerBytes& trailer_bytes, const Trailer& trailer) {
  if (layout.pad == 0) return;
  // The block the last one is chained on, then the last block, as the file
  // holds them. That is the IV when the body is a single block, else the
  // ciphertext block before it.
  std::uint32_t blocks[4] = {trailer.IV[0], trailer.IV[1]};
  WordsToFile(blocks, 2);
  const std::int64_t from = std::max<std::int64_t>(layout.body - 16, 0);
  const auto count = static_cast<std::size_t>(layout.body - from);
  ReadAt(input, from, reinterpret_cast<unsigned char*>(blocks) + sizeof blocks - count, count);
  WordsFromFile(blocks, 4);
  StartChainAt({blocks[0], blocks[1]});
  Cipher().DeCrypt(blocks + 2, 2);
  WordsToFile(blocks + 2, 2);
  const auto* pad = reinterpret_cast<const unsigned char*>(blocks) + sizeof blocks - layout.pad;
  if (!std::equal(pad, pad + layout.pad, trailer_bytes.begin())) {
    EndRun(ExitStatus::kWrongKey, {"Wrong key or damaged file: the check bytes do not match."});
  }
}

// A stored byte that would lead out of the current directory, that the file
// system refuses, or that would reach the terminal or the file system as a
// control character. NUL is not one: it ends the name.
bool IsUnsafeNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return platform::IsRefusedInName(c) || (byte >= 1 && byte < 32) || byte == 127;
}

// "." and the stored characters, an unsafe one standing as "_". Where names
// are UTF-8 text, so does a byte of no whole character: a file named on
// another system in another character set, or an extension cut inside a
// character.
ShortString RestoredExtension(const std::array<char, 3>& field) {
  ShortString extension = ".";
  for (const char c : field) extension += IsUnsafeNameByte(c) ? '_' : c;
  return platform::NamesAreUtf8() ? WithInvalidUtf8Replaced(extension, '_') : extension;
}

// The name the file is created under: up to its first NUL byte and without
// trailing blanks and dots, as Windows treats every name it is given.
ShortString FileSystemName(ShortString name) {
  name.Truncate(name.view().find('\0'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.PopBack();
  return name;
}

// Reads a batch into `lead` after the block its chain starts from: the IV for
// the first, else the ciphertext block before it, all as the file holds them.
bool ReadBatch(platform::InputFile& input, const Batch& batch, const CipherBlock& iv,
               std::uint32_t* lead, DeferredFailure& failure) {
  if (batch.offset > 0) {
    return ReadExactlyAt(input, batch.offset - 8, lead, batch.Length() + 8, failure);
  }
  std::copy(iv.begin(), iv.end(), lead);
  WordsToFile(lead, BatchBuffers::kLeadWords);
  return ReadExactlyAt(input, 0, lead + BatchBuffers::kLeadWords, batch.Length(), failure);
}

CipherBlock ChainStart(const std::uint32_t* lead) {
  CipherBlock block = {lead[0], lead[1]};
  WordsFromFile(block.data(), block.size());
  return block;
}

// Each thread decrypts the next batch not yet taken, with a copy of the cipher
// whose chain starts at the block before the batch, until none is left or one
// of them fails. Small files get one thread, large ones one per processor.
void DecryptBody(platform::InputFile& input, platform::OutputFile& output,
                 const BodyLayout& layout, const CipherBlock& iv, DeferredFailure& failure) {
  int threads = std::min(AllowedThreads(), BatchBuffers::kTotalChunks);
  BatchBuffers buffers(threads);
  const BatchPlan plan(layout, buffers.ChunksPerSlot());
  threads = std::clamp(plan.Count(), 1, threads);
  Progress progress(input.Size());
  std::atomic<std::int32_t> next = 0;
  std::atomic<std::int64_t> done = 0;
  RunOnThreads(threads, [&](int thread) {
    const platform::StackWipedOnExit stack_wiped;
    BlowfishCbcCrypt part = Cipher();
    platform::LockSecret(&part, sizeof part);
    std::uint32_t* const lead = buffers.Slot(thread);
    std::uint32_t* const words = lead + BatchBuffers::kLeadWords;
    for (std::int32_t index = next++; index < plan.Count() && !failure.Happened();
         index = next++) {
      const Batch batch = plan[index];
      if (!ReadBatch(input, batch, iv, lead, failure)) return;
      part.SetIV(ChainStart(lead));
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
  CheckFullPathFits(input_name);
  CheckOpenResult(input.Open(input_name), input_name);
  const ShortString name = SplitPath(*FullPath(input_name)).name;

  const TrailerBytes trailer_bytes = ReadTrailer(input);
  const Trailer trailer = Decode(trailer_bytes);
  if (trailer.Version != FormatVersion) {
    EndRun(ExitStatus::kUnreadableFile,
           {trailer.Version == 1 ? "Wrong version. File was Encrypted with version 1.3"
                                 : "Wrong version. File was Encrypted with version ???"});
  }
  if (trailer.PlainLength < 0) RefuseDamaged();
  const BodyLayout layout = LayoutFor(trailer.PlainLength);
  if (input.Size() != layout.body + static_cast<std::int64_t>(TrailerLength)) RefuseDamaged();
  CheckPadBytes(input, layout, trailer_bytes, trailer);

  if (output_name.empty()) output_name = name + RestoredExtension(trailer.Extension);
  // Handed back as created, so that the report names the file that was made.
  output_name = FileSystemName(output_name);
  platform::OutputFile output;
  CheckFullPathFits(output_name);
  CheckOpenResult(output.Create(output_name, input), output_name);

  DeferredFailure failure;
  DecryptBody(input, output, layout, trailer.IV, failure);
  if (!failure.Happened()) CheckTrailerStillEnds(input, layout, trailer_bytes, failure);
  failure.Raise();
  Finish(input, output);
}

}  // namespace qelm
