#ifndef QELM_CONTAINER_BATCH_PLAN_H_
#define QELM_CONTAINER_BATCH_PLAN_H_

#include <cstdint>

#include "cipher/blowfish_cbc_crypt.h"
#include "container/format.h"

namespace qelm {

// The body moves through memory in batches of whole chunks, the padded tail
// with the last, so that each read and write carries about 1 MiB. The chunks
// and the chain stay as the format has them: batching changes only how many
// bytes a call moves.
inline constexpr std::int32_t BatchChunks = 23;

struct Batch {
  std::int64_t offset;       // of its first byte in the body and in the plaintext
  std::int32_t chunks;       // full chunks
  std::int32_t tail;         // plaintext bytes after them, only in the last batch
  std::int32_t padded_tail;  // the tail with its pad bytes

  std::int64_t Length() const { return std::int64_t{chunks} * ChunkSize + padded_tail; }
  std::int64_t PlainLength() const { return std::int64_t{chunks} * ChunkSize + tail; }
};

class BatchPlan final {
 public:
  // Batches of `batch_chunks` chunks, the padded tail counting as one.
  BatchPlan(const BodyLayout& layout, std::int32_t batch_chunks);

  std::int32_t Count() const { return count_; }
  Batch operator[](std::int32_t index) const;

 private:
  BodyLayout layout_;
  std::int32_t batch_chunks_;
  std::int32_t count_;
};

// The full chunks and the padded tail of a batch, in place: one call per
// chunk, as many words as a call can take. `words` hold the batch's bytes as
// the file has them, before and after.
void EnCryptBatch(BlowfishCbcCrypt& cipher, const Batch& batch, std::uint32_t* words);
void DeCryptBatch(BlowfishCbcCrypt& cipher, const Batch& batch, std::uint32_t* words);

// The memory the batches of a run pass through, a fixed amount whatever the
// file and the processor count, divided into `slots` equal parts. Each part
// has room for one cipher block before its batch, where decryption puts the
// block its chain starts from.
class BatchBuffers final {
 public:
  static constexpr std::int32_t kTotalChunks = 2 * BatchChunks;
  static constexpr std::int32_t kLeadWords = 2;

  // 1 to kTotalChunks slots, of at most BatchChunks chunks each.
  explicit BatchBuffers(int slots);

  std::int32_t ChunksPerSlot() const { return chunks_per_slot_; }
  // The lead block's first word; the batch follows at + kLeadWords.
  std::uint32_t* Slot(int index);

 private:
  std::int32_t chunks_per_slot_;
};

}  // namespace qelm

#endif  // QELM_CONTAINER_BATCH_PLAN_H_
