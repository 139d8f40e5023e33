#include "container/batch_plan.h"

#include <algorithm>

#include "cipher/file_words.h"

namespace qelm {
namespace {

// The plaintext tail counts as a piece of its own.
std::int32_t Pieces(const BodyLayout& layout) { return layout.chunks + (layout.tail > 0 ? 1 : 0); }

// Each call's words are the file's bytes just for the call, so that they are
// converted while in cache.
template <typename Crypt>
void CryptBatch(const Batch& batch, std::uint32_t* words, Crypt crypt) {
  const auto crypt_file_words = [&](std::uint32_t* at, std::int16_t count) {
    WordsFromFile(at, static_cast<std::size_t>(count));
    crypt(at, count);
    WordsToFile(at, static_cast<std::size_t>(count));
  };
  for (std::int32_t chunk = 0; chunk < batch.chunks; ++chunk, words += ChunkWords) {
    crypt_file_words(words, ChunkWords);
  }
  if (batch.padded_tail > 0) {
    crypt_file_words(words, static_cast<std::int16_t>(batch.padded_tail / 4));
  }
}

constexpr std::size_t kSlotWordsTotal =
    std::size_t{BatchBuffers::kTotalChunks} * (ChunkWords + BatchBuffers::kLeadWords);

// The memory the batches pass through, shared out by BatchBuffers. Static, so
// that only the pages a run touches become resident.
alignas(64) std::uint32_t batch_memory[kSlotWordsTotal];

}  // namespace

BatchPlan::BatchPlan(const BodyLayout& layout, std::int32_t batch_chunks)
    : layout_(layout),
      batch_chunks_(batch_chunks),
      count_((Pieces(layout) + batch_chunks - 1) / batch_chunks) {}

Batch BatchPlan::operator[](std::int32_t index) const {
  const std::int32_t first = index * batch_chunks_;
  Batch batch = {};
  batch.offset = std::int64_t{first} * ChunkSize;
  batch.chunks = std::min(batch_chunks_, layout_.chunks - first);
  if (index == count_ - 1) {
    batch.tail = layout_.tail;
    batch.padded_tail = layout_.padded_tail;
  }
  return batch;
}

void EnCryptBatch(BlowfishCbcCrypt& cipher, const Batch& batch, std::uint32_t* words) {
  CryptBatch(batch, words,
             [&](std::uint32_t* at, std::int16_t count) { cipher.EnCrypt(at, count); });
}

void DeCryptBatch(BlowfishCbcCrypt& cipher, const Batch& batch, std::uint32_t* words) {
  CryptBatch(batch, words,
             [&](std::uint32_t* at, std::int16_t count) { cipher.DeCrypt(at, count); });
}

BatchBuffers::BatchBuffers(int slots)
    : chunks_per_slot_(std::min(BatchChunks, kTotalChunks / slots)) {}

std::uint32_t* BatchBuffers::Slot(int index) {
  return batch_memory +
         std::size_t(index) * (std::size_t(chunks_per_slot_) * ChunkWords + kLeadWords);
}

}  // namespace qelm
