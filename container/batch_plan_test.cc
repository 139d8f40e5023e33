/*
 * Tests how a body is batched: that BatchPlan's batches follow one another over the whole body and
 * plaintext, that encrypting batches on one chain and decrypting each batch from the block before
 * it both match the chunk-by-chunk CBC stream, and that BatchBuffers' slots never overlap.
 */
#include "container/batch_plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cipher/file_words.h"
#include "cipher/key_conditioning.h"
#include "tests/cipher_setup.h"

namespace qelm {
namespace {

constexpr std::int32_t kChunk = ChunkSize;

TEST(BatchPlanTest, BatchesCoverTheBodyInOrder) {
  struct Case {
    std::int32_t length, batch_chunks, count;
  };
  // Worked case: 5 chunks and 8 tail bytes make 6 pieces, so batches of 3 give (6 + 3 - 1) / 3 = 2
  // batches, the second with min(3, 5 - 3) = 2 chunks and the tail; a length of 0 gives no batch,
  // so the body must be empty too.
  for (const Case& c : {
           Case{0, 23, 0},
           Case{1, 23, 1},
           Case{kChunk, 23, 1},
           Case{23 * kChunk - 1, 23, 1},
           Case{23 * kChunk, 23, 1},
           Case{23 * kChunk + 1, 23, 2},
           Case{24 * kChunk, 23, 2},
           Case{100000, 1, 3},
           Case{100000, 2, 2},
           Case{5 * kChunk + 8, 3, 2},
           Case{INT32_MAX, 23, 2073},
       }) {
    SCOPED_TRACE(testing::Message() << c.length << " in batches of " << c.batch_chunks);
    const BodyLayout layout = LayoutFor(c.length);
    const BatchPlan plan(layout, c.batch_chunks);
    ASSERT_EQ(plan.Count(), c.count);
    std::int64_t end = 0;
    std::int64_t plain_end = 0;
    for (std::int32_t i = 0; i < plan.Count(); ++i) {
      const Batch batch = plan[i];
      // Only the last batch has a tail, so each batch starts at the same offset in the body and in
      // the plaintext.
      EXPECT_EQ(batch.offset, end);
      EXPECT_EQ(batch.offset, plain_end);
      // The padded tail counts against the batch size as a piece of its own.
      EXPECT_LE(batch.chunks + (batch.padded_tail > 0 ? 1 : 0), c.batch_chunks);
      EXPECT_GT(batch.Length(), 0);
      const bool last = i == plan.Count() - 1;
      EXPECT_EQ(batch.tail, last ? layout.tail : 0);
      EXPECT_EQ(batch.padded_tail, last ? layout.padded_tail : 0);
      end += batch.Length();
      plain_end += batch.PlainLength();
    }
    EXPECT_EQ(end, layout.body);
    EXPECT_EQ(plain_end, c.length);
  }
}

// Batches encrypted one after the other on one chain, and each decrypted on
// its own from the block before it, give what the chunk-by-chunk stream
// gives.
TEST(BatchPlanTest, BatchesCipherAsTheChunkStream) {
  const BlowfishCbcCrypt keyed =
      Crypt::Make<BlowfishCbcCrypt>(ConditionKey("batches"), TestSetup());
  for (const std::int32_t length :
       {8, kChunk, kChunk + 8, 2 * kChunk - 8, 3 * kChunk, 4 * kChunk - 1, 5 * kChunk + 17}) {
    const BodyLayout layout = LayoutFor(length);
    std::vector<std::uint32_t> plain(static_cast<std::size_t>(layout.body / 4));
    std::mt19937 generator(static_cast<unsigned>(length));
    for (std::uint32_t& word : plain) word = generator();

    // Batches hold the file's bytes; the stream is made of the words they form.
    std::vector<std::uint32_t> stream = plain;
    WordsFromFile(stream.data(), stream.size());
    BlowfishCbcCrypt encrypting = keyed;
    // The reference: one EnCrypt per chunk on a single chain, with the last call taking only the
    // words that are left.
    for (std::int64_t at = 0; at < layout.body; at += kChunk) {
      const auto words =
          static_cast<std::int16_t>(std::min<std::int64_t>(layout.body - at, kChunk) / 4);
      encrypting.EnCrypt(stream.data() + at / 4, words);
    }
    WordsToFile(stream.data(), stream.size());

    for (const std::int32_t batch_chunks : {1, 2, 3, 23}) {
      SCOPED_TRACE(testing::Message() << length << " in batches of " << batch_chunks);
      const BatchPlan plan(layout, batch_chunks);
      std::vector<std::uint32_t> batched = plain;
      // A fresh copy of the keyed cipher, so the batches' chain starts from the same IV as the
      // reference.
      BlowfishCbcCrypt chain = keyed;
      for (std::int32_t i = 0; i < plan.Count(); ++i) {
        EnCryptBatch(chain, plan[i], batched.data() + plan[i].offset / 4);
      }
      EXPECT_EQ(batched, stream);

      for (std::int32_t i = 0; i < plan.Count(); ++i) {
        const Batch batch = plan[i];
        BlowfishCbcCrypt part = keyed;
        // A batch after the first starts its chain from the last ciphertext block before it, taken
        // from the reference stream, which the in-place decryption of other batches leaves
        // untouched; the first batch keeps the key's IV.
        if (batch.offset > 0) {
          const std::uint32_t* before = stream.data() + batch.offset / 4 - 2;
          CipherBlock iv = {before[0], before[1]};
          WordsFromFile(iv.data(), iv.size());
          part.SetIV(iv);
          part.ResetChain();
        }
        DeCryptBatch(part, batch, batched.data() + batch.offset / 4);
      }
      EXPECT_EQ(batched, plain);
    }
  }
}

// Every slot holds a whole batch with its lead block, apart from the others.
TEST(BatchBuffersTest, SlotsHoldWholeBatchesApart) {
  for (int slots = 1; slots <= BatchBuffers::kTotalChunks; ++slots) {
    SCOPED_TRACE(slots);
    BatchBuffers buffers(slots);
    ASSERT_GE(buffers.ChunksPerSlot(), 1);
    ASSERT_LE(buffers.ChunksPerSlot(), BatchChunks);
    const std::size_t words =
        BatchBuffers::kLeadWords + static_cast<std::size_t>(buffers.ChunksPerSlot()) * ChunkWords;
    for (int slot = 0; slot < slots; ++slot) {
      // Each slot is filled with its own index, so any overlap would leave another slot's value
      // behind.
      std::fill_n(buffers.Slot(slot), words, static_cast<std::uint32_t>(slot));
    }
    for (int slot = 0; slot < slots; ++slot) {
      const std::uint32_t* at = buffers.Slot(slot);
      EXPECT_EQ(std::count(at, at + words, static_cast<std::uint32_t>(slot)),
                static_cast<std::ptrdiff_t>(words));
    }
  }
  // The 46 chunks spread over 1 or 2 slots are capped at BatchChunks, 23 per slot; over 3 slots
  // they give 46 / 3 = 15.
  EXPECT_EQ(BatchBuffers(2).ChunksPerSlot(), BatchChunks);
  EXPECT_EQ(BatchBuffers(1).ChunksPerSlot(), BatchChunks);
  EXPECT_EQ(BatchBuffers(3).ChunksPerSlot(), 15);
}

}  // namespace
}  // namespace qelm
