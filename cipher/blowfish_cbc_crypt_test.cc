/*
 * Tests BlowfishCbcCrypt against a known answer and against its own single-block transform. They
 * check that counts are in words with odd counts rounded up to a block, and that calls with even
 * counts continue one chain. Decrypting many blocks in one call must match decrypting block by
 * block, and SetIV, ResetChain and SeedIV must move the IV and chain as the cipher's comments
 * state. The fixture keys one object with "secret" and gives each test a copy with its chain set
 * to the known IV, so no test sees another's chain.
 */
#include "cipher/blowfish_cbc_crypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipher/blowfish_rounds.h"
#include "cipher/file_words.h"
#include "cipher/key_conditioning.h"
#include "tests/cipher_setup.h"
#include "tests/hex.h"
#include "tests/known_answers.h"

namespace qelm {
namespace {

using testing::Hex;
using testing::kKnownCiphertextHex;
using testing::kKnownPlaintext;
using Words = std::vector<std::uint32_t>;

class Inspected : public BlowfishCbcCrypt {
 public:
  using BlowfishCbcCrypt::Chain;
  using BlowfishCbcCrypt::IsChaining;
  using BlowfishCbcCrypt::PArray;
  using BlowfishCbcCrypt::SBoxes;
  using BlowfishCbcCrypt::SeedIV;
  using BlowfishCbcCrypt::SuspendChaining;

  // Runs the bare block transform on a copy, bypassing the chain, to give the reference each CBC
  // result is checked against.
  CipherBlock EncryptAlone(CipherBlock block) const {
    blowfish::EncryptBlock(PArray, SBoxes, block[0], block[1]);
    return block;
  }
};

class BlowfishCbcCryptTest : public ::testing::Test {
 protected:
  static constexpr CipherBlock kIV = testing::kKnownIV;

  // A copy of the cipher keyed with "secret", its chain at `iv`.
  Inspected Cipher(CipherBlock iv = kIV) const {
    // Copying keyed_ avoids a key schedule per test; SetIV alone would leave the chain at the
    // seeded IV, so ResetChain starts it at iv.
    Inspected cipher = keyed_;
    cipher.SetIV(iv);
    cipher.ResetChain();
    return cipher;
  }

  static Words Pattern(std::size_t size) {
    Words words(size);
    // Multiplying by an odd constant keeps words distinct and unequal, so a changed or unchanged
    // word shows in the comparisons.
    for (std::size_t i = 0; i < size; ++i) words[i] = static_cast<std::uint32_t>(i * 0x9E3779B9u);
    return words;
  }

 private:
  const Inspected keyed_ = Crypt::Make<Inspected>(ConditionKey("secret"), TestSetup());
};

// The bytes a file holds of `words`.
std::string FileBytes(Words words) {
  WordsToFile(words.data(), words.size());
  return {reinterpret_cast<const char*>(words.data()), 4 * words.size()};
}

TEST_F(BlowfishCbcCryptTest, KnownAnswer) {
  Inspected cipher = Cipher();
  Words buffer(4);
  std::memcpy(buffer.data(), kKnownPlaintext.data(), 16);
  // The known plaintext is file bytes; WordsFromFile turns them into the words the cipher takes,
  // as a file read would.
  WordsFromFile(buffer.data(), 4);

  cipher.EnCrypt(buffer.data(), 4);
  EXPECT_EQ(Hex(FileBytes(buffer)), kKnownCiphertextHex);

  // Encryption moved the chain to the last ciphertext block; decrypting from the first block needs
  // it back at the IV.
  cipher.ResetChain();
  cipher.DeCrypt(buffer.data(), 4);
  EXPECT_EQ(FileBytes(buffer), kKnownPlaintext);
}

TEST_F(BlowfishCbcCryptTest, CountIsInWordsAndAnOddCountTakesInTheNextWord) {
  struct Case {
    std::int16_t count;
    std::size_t changed;
  };
  // Count 3 covers (3+1)/2 = 2 blocks, so words 0 to 3 change; zero and negative counts down to
  // -32768 change nothing and leave the chain at the IV.
  const Case cases[] = {{0, 0}, {-1, 0}, {-32768, 0}, {1, 2}, {2, 2}, {3, 4}, {5, 6}, {6, 6}};
  for (const bool decrypting : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (decrypting ? "DeCrypt " : "EnCrypt ") << c.count);
      Inspected cipher = Cipher();
      const Words before = Pattern(8);
      Words buffer = before;
      if (decrypting) {
        cipher.DeCrypt(buffer.data(), c.count);
      } else {
        cipher.EnCrypt(buffer.data(), c.count);
      }
      for (std::size_t i = 0; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i] != before[i], i < c.changed) << "word " << i;
      }
      // The chain moves on to the last ciphertext block written or read.
      const Words& ciphertext = decrypting ? before : buffer;
      // The last covered block sits at changed-2 and changed-1; for decryption it is the
      // ciphertext read, held in before.
      const CipherBlock chain =
          c.changed == 0 ? kIV : CipherBlock{ciphertext[c.changed - 2], ciphertext[c.changed - 1]};
      EXPECT_EQ(cipher.Chain, chain);
    }
  }
}

TEST_F(BlowfishCbcCryptTest, CallsWithEvenCountsContinueOneChain) {
  const Words plaintext = Pattern(2 * 11264);
  Inspected whole_encrypter = Cipher();
  Words ciphertext = plaintext;
  whole_encrypter.EnCrypt(ciphertext.data(), 2 * 11264);
  Inspected whole_decrypter = Cipher();
  Words decrypted = ciphertext;
  whole_decrypter.DeCrypt(decrypted.data(), 2 * 11264);
  ASSERT_EQ(decrypted, plaintext);

  // Each split ends with the rest of the buffer.
  const std::vector<std::vector<std::size_t>> splits = {{11264}, {2, 4, 6, 8, 30}, {8, 11254, 2}};
  for (const std::vector<std::size_t>& pieces : splits) {
    SCOPED_TRACE(::testing::Message() << "first piece " << pieces[0]);
    Inspected encrypter = Cipher();
    Inspected decrypter = Cipher();
    Words encrypted = plaintext;
    Words restored = ciphertext;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= pieces.size(); ++i) {
      const std::size_t count = i < pieces.size() ? pieces[i] : plaintext.size() - start;
      encrypter.EnCrypt(&encrypted[start], static_cast<std::int16_t>(count));
      decrypter.DeCrypt(&restored[start], static_cast<std::int16_t>(count));
      start += count;
    }
    EXPECT_EQ(encrypted, ciphertext);
    EXPECT_EQ(restored, plaintext);
    EXPECT_EQ(encrypter.Chain, whole_encrypter.Chain);
    EXPECT_EQ(decrypter.Chain, whole_decrypter.Chain);
  }
}

// Decryption works on several blocks at a time; every length must come out as
// block by block.
TEST_F(BlowfishCbcCryptTest, DecryptionInOneCallMatchesBlockByBlock) {
  for (std::int16_t count = 1; count <= 41; ++count) {
    SCOPED_TRACE(::testing::Message() << "count " << count);
    // An odd count rounds up, so count 5 covers 6 words; the two extra plaintext words lie beyond
    // the covered part and must come out unchanged.
    const std::size_t covered = 2 * static_cast<std::size_t>((count + 1) / 2);
    const Words plaintext = Pattern(covered + 2);

    Inspected encrypter = Cipher();
    Words ciphertext = plaintext;
    encrypter.EnCrypt(ciphertext.data(), count);

    Inspected in_one_call = Cipher();
    Words decrypted = ciphertext;
    in_one_call.DeCrypt(decrypted.data(), count);
    EXPECT_EQ(decrypted, plaintext);

    Inspected block_by_block = Cipher();
    Words decrypted_by_block = ciphertext;
    // Two words per call is one block, so this decrypter never works on more than one block at
    // once.
    for (std::size_t i = 0; i < covered; i += 2) block_by_block.DeCrypt(&decrypted_by_block[i], 2);
    EXPECT_EQ(decrypted_by_block, plaintext);

    EXPECT_EQ(in_one_call.Chain, block_by_block.Chain);
    // After decryption the chain holds the last ciphertext block, the same one the encrypter ended
    // on.
    EXPECT_EQ(in_one_call.Chain, encrypter.Chain);
  }
}

TEST_F(BlowfishCbcCryptTest, ChainingTakesInThePreviousCiphertextBlock) {
  // The first two blocks are equal, so chained encryption must give them different ciphertexts
  // while the suspended object below gives them the same one.
  const Words plaintext = {1, 2, 1, 2, 3, 4};
  Inspected chained = Cipher();
  Words buffer = plaintext;
  chained.EnCrypt(buffer.data(), 6);
  CipherBlock previous = kIV;
  for (std::size_t i = 0; i < 6; i += 2) {
    const CipherBlock expected =
        chained.EncryptAlone({plaintext[i] ^ previous[0], plaintext[i + 1] ^ previous[1]});
    EXPECT_EQ((CipherBlock{buffer[i], buffer[i + 1]}), expected) << "block " << i / 2;
    previous = expected;
  }

  Inspected alone = Cipher();
  // With chaining suspended each block is encrypted alone and the chain stays at the IV.
  alone.SuspendChaining(true);
  buffer = plaintext;
  alone.EnCrypt(buffer.data(), 6);
  EXPECT_EQ((CipherBlock{buffer[0], buffer[1]}), alone.EncryptAlone({1, 2}));
  EXPECT_EQ((CipherBlock{buffer[2], buffer[3]}), alone.EncryptAlone({1, 2}));
  EXPECT_EQ((CipherBlock{buffer[4], buffer[5]}), alone.EncryptAlone({3, 4}));
  alone.DeCrypt(buffer.data(), 6);
  EXPECT_EQ(buffer, plaintext);
  EXPECT_EQ(alone.Chain, kIV);
}

TEST_F(BlowfishCbcCryptTest, TheIVStaysWhileTheChainMovesOn) {
  const Words plaintext = Pattern(8);
  Inspected cipher = Cipher();
  Words buffer = plaintext;
  cipher.EnCrypt(buffer.data(), 4);
  EXPECT_EQ(cipher.GetIV(), kIV);
  EXPECT_EQ(cipher.Chain, (CipherBlock{buffer[2], buffer[3]}));

  // SetIV alone leaves the chain running: the rest comes out as without it.
  Inspected without_set_iv = cipher;
  Words expected = buffer;
  without_set_iv.EnCrypt(&expected[4], 4);
  cipher.SetIV({0xAAAAAAAA, 0xBBBBBBBB});
  cipher.EnCrypt(&buffer[4], 4);
  EXPECT_EQ(buffer, expected);

  // After ResetChain the chain starts again from the new IV: an object with a
  // different IV decrypts it once it takes that IV.
  cipher.ResetChain();
  Words ciphertext = plaintext;
  cipher.EnCrypt(ciphertext.data(), 8);
  // Built with another IV, so only SetIV followed by ResetChain lets it decrypt the ciphertext
  // from its first block.
  Inspected other = Cipher({0x01234567, 0x89ABCDEF});
  other.SetIV({0xAAAAAAAA, 0xBBBBBBBB});
  other.ResetChain();
  other.DeCrypt(ciphertext.data(), 8);
  EXPECT_EQ(ciphertext, plaintext);
}

// The IV depends on the setup alone: other random bytes give another IV, the
// same ones the same IV again.
TEST_F(BlowfishCbcCryptTest, SeedIVGivesANewIVAndLeavesTheChainAlone) {
  Inspected cipher = Cipher();
  // SeedIV suspends chaining, enciphers the IV, then resumes, and never assigns Chain, so the
  // chain stays at kIV.
  cipher.SeedIV(TestSetup({1, 2}));
  const CipherBlock first = cipher.GetIV();
  cipher.SeedIV(TestSetup({3, 2}));
  EXPECT_NE(cipher.GetIV(), first);
  EXPECT_NE(cipher.GetIV(), kIV);
  cipher.SeedIV(TestSetup({1, 2}));
  EXPECT_EQ(cipher.GetIV(), first);
  EXPECT_EQ(cipher.Chain, kIV);
  EXPECT_TRUE(cipher.IsChaining());
}

}  // namespace
}  // namespace qelm
