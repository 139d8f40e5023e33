/*
 * Builds the Blowfish key state that the final cipher type encrypts with. `Init` runs the base
 * `Init` and only then sets 16 rounds and turns chaining off. `Build` loads the P-array and
 * S-boxes from PiTable and XORs the key into the P-array. It then replaces every P-array and S-box
 * entry, pair by pair, with successive encryptions of `ScheduleSeed`. The destructor wipes both
 * tables.
 */
#include "cipher/blowfish_crypt.h"

#include <algorithm>
#include <cstddef>

#include "cipher/pi_table.h"
#include "platform/secret_memory.h"

namespace qelm {

void BlowfishCrypt::Init(const ShortString& key, const CryptSetup& setup) {
  BlockCrypt::Init(key, setup);
  // This is set only after the base `Init`, so the schedule that construction runs has read
  // PiTable with r = 0.
  Rounds = 16;
  SetChaining(false);
}

void BlowfishCrypt::Build(const ShortString& key) {
  // The schedule's `EnCrypt` calls reach the final type; suspending keeps them from chaining and
  // leaves the chain untouched.
  SuspendChaining(true);

  const std::size_t r = Rounds;
  // With r = 0, this copies two words and S-box k starts at PiTable[2 + 256k]. With r = 16, S-box
  // k starts at PiTable[18 + 256k].
  std::copy_n(PiTable.begin(), r + 2, PArray);
  for (std::size_t box = 0; box < 4; ++box) {
    std::copy_n(PiTable.begin() + static_cast<std::ptrdiff_t>(r + 2 + 256 * box), 256, SBoxes[box]);
  }

  // The key, repeated, supplies 72 bytes, most significant byte first in each
  // word. An empty key leaves the table words as they are.
  if (!key.empty()) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < 18; ++i) {
      std::uint32_t word = 0;
      for (int b = 0; b < 4; ++b) {
        // Position wraps, so key "ab" gives the bytes a, b, a, b in every word.
        word = word << 8 | key.Byte(position);
        position = (position + 1) % key.size();
      }
      PArray[i] ^= word;
    }
  }

  CipherBlock block = ScheduleSeed;
  // Each result is fed back as the next input: 9 P-array pairs plus 4 × 128 S-box pairs make 521
  // encryptions.
  for (std::size_t i = 0; i < 18; i += 2) {
    EnCrypt(block.data(), 2);
    PArray[i] = block[0];
    PArray[i + 1] = block[1];
  }
  for (auto& box : SBoxes) {
    for (std::size_t j = 0; j < 256; j += 2) {
      EnCrypt(block.data(), 2);
      box[j] = block[0];
      box[j + 1] = block[1];
    }
  }
  // It holds the last S-box entries.
  platform::Wipe(block.data(), sizeof block);

  SuspendChaining(false);
}

BlowfishCrypt::~BlowfishCrypt() {
  platform::Wipe(PArray, sizeof PArray);
  platform::Wipe(SBoxes, sizeof SBoxes);
}

void BlowfishCrypt::EnCrypt(std::uint32_t*, std::int16_t) {}

void BlowfishCrypt::DeCrypt(std::uint32_t*, std::int16_t) {}

}  // namespace qelm
