// The pad bytes that end an encrypted body repeat the IV's first bytes: a
// wrong key or a damaged file is refused before any output exists.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/key_conditioning.h"
#include "container/format.h"
#include "tests/cipher_setup.h"
#include "tests/known_answers.h"
#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

const std::string kCheckBytesRefusal =
    "Decrypt: Wrong key or damaged file: the check bytes do not match.\n";
const std::string kSizeRefusal = "Decrypt: Damaged file: size does not match the stored length.\n";

// IV bytes 00 to 07: no two alike, so that a pad read from the wrong place
// never matches by chance.
constexpr CipherBlock kIV = kKnownIV;

// Every pad count from 1 to 8, with and without full chunks before the tail.
// None lies within 9 bytes below a multiple of 45056: an edit to such a
// multiple leaves no pad bytes, so nothing can tell it.
const std::vector<std::int32_t> kLengths = {1,     2,     5,     7,     8,     9,     10,
                                            12,    15,    16,    17,    100,   4099,  45040,
                                            45057, 45063, 45064, 90113, 96254, 100000};

class CheckBytesTest : public FailingRunTest {
 protected:
  // An encrypted file as the program writes it, with a chosen IV, so that each
  // run sees the same bytes.
  static std::string Encrypted(const std::string& plaintext, const std::string& pass_phrase) {
    BlowfishCbcCrypt cipher = Crypt::Make<BlowfishCbcCrypt>(ConditionKey(pass_phrase), TestSetup());
    cipher.SetIV(kIV);
    cipher.ResetChain();
    const auto length = static_cast<std::int32_t>(plaintext.size());
    const TrailerBytes trailer = Encode({kIV, FormatVersion, {'b', 'i', 'n'}, length});
    const BodyLayout layout = LayoutFor(length);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(layout.body / 4));
    std::memcpy(words.data(), plaintext.data(), plaintext.size());
    std::memcpy(reinterpret_cast<char*>(words.data()) + length, trailer.data(), layout.pad);
    for (std::size_t at = 0; at < words.size(); at += ChunkWords) {
      const std::size_t count = std::min<std::size_t>(ChunkWords, words.size() - at);
      cipher.EnCrypt(words.data() + at, static_cast<std::int16_t>(count));
    }
    return std::string(reinterpret_cast<const char*>(words.data()), layout.body) +
           std::string(trailer.begin(), trailer.end());
  }

  // Decrypts k.QELM holding `file` where k.bin holds an old output; true when
  // the run gave back `plaintext`.
  bool DecryptsTo(const std::string& file, const std::string& plaintext) {
    WriteFile(work_ / "k.QELM", file);
    const RunResult result = Execute(Options({"k.QELM"}));
    const bool restored = result.exit_code == 0 && ReadFile(work_ / "k.bin") == plaintext;
    fs::remove(work_ / "k.bin");
    return restored;
  }

  // Decrypts k.QELM holding `file` and expects it refused with `refusal`.
  void ExpectRefused(const std::string& file, const std::string& refusal, int exit_code) {
    WriteFile(work_ / "k.QELM", file);
    const RunResult result = RunFailing("k.QELM", "k.bin");
    EXPECT_TRUE(result.output.ends_with("Input File = k.QELM\n" + refusal)) << result.output;
    EXPECT_EQ(result.exit_code, exit_code);
    ExpectNothingWritten({"k.QELM"}, "k.bin");
  }
};

std::string WithStoredLength(std::string file, std::int32_t length) {
  const auto bits = static_cast<std::uint32_t>(length);
  for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<char>(bits >> (8 * i));
  return file;
}

// Edits that keep the body's size leave the pad bytes in the wrong place;
// the others no longer fit the file's size.
TEST_F(CheckBytesTest, EditedStoredLengthsAreRefused) {
  for (const std::int32_t length : kLengths) {
    const std::string plaintext = RandomBytes(length, length);
    const std::string file = Encrypted(plaintext, "failing");
    ASSERT_TRUE(DecryptsTo(file, plaintext)) << length;
    for (const std::int32_t edit : {-9, -8, -1, 1, 8, 9}) {
      const std::int32_t edited = length + edit;
      SCOPED_TRACE(std::to_string(length) + " stored as " + std::to_string(edited));
      const bool same_size = edited >= 0 && LayoutFor(edited).body == LayoutFor(length).body;
      ExpectRefused(WithStoredLength(file, edited), same_size ? kCheckBytesRefusal : kSizeRefusal,
                    same_size ? 86 : 254);
    }
  }
}

// A flipped bit in a stored IV byte that the pad repeats, or in the ciphertext
// byte that a pad byte is chained on (for a single block, that is the IV).
TEST_F(CheckBytesTest, DamageUnderThePadBytesIsRefused) {
  for (const std::int32_t length : kLengths) {
    const std::string plaintext = RandomBytes(length, length);
    const std::string file = Encrypted(plaintext, "failing");
    const BodyLayout layout = LayoutFor(length);
    const auto body = static_cast<std::size_t>(layout.body);
    for (std::int32_t k = 0; k < layout.pad; ++k) {
      const std::size_t pad_byte = body - layout.pad + k;
      const std::size_t chained_on = body < 16 ? pad_byte + 8 : pad_byte - 8;
      for (const std::size_t at : {body + k, chained_on}) {
        SCOPED_TRACE(std::to_string(length) + ", byte " + std::to_string(at));
        std::string damaged = file;
        damaged[at] ^= 0x20;
        ExpectRefused(damaged, kCheckBytesRefusal, 86);
      }
    }
  }
}

// Lengths that are multiples of 45056 have no pad bytes; end_to_end_test.cc
// shows a wrong key going unnoticed there.
TEST_F(CheckBytesTest, WrongKeyIsRefusedWhereverThereArePadBytes) {
  for (const std::int32_t length : kLengths) {
    SCOPED_TRACE(length);
    ExpectRefused(Encrypted(RandomBytes(length, length), "right key"), kCheckBytesRefusal, 86);
  }
}

}  // namespace
}  // namespace qelm::testing
