/*
 * Tests the Blowfish key state through two subclasses of the CBC cipher. `Inspected` exposes the
 * protected tables and chain state. `InitObserver` counts the encryptions made while `Make` runs
 * and records the chain right after `Build`. Together they check the values that key "secret"
 * produces, that construction schedules with zero rounds and no chaining, that a rebuild with 16
 * rounds changes the tables but not the chain, and how the key is repeated.
 */
#include "cipher/blowfish_crypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/key_conditioning.h"
#include "cipher/pi_table.h"
#include "tests/cipher_setup.h"

namespace qelm {
namespace {

class Inspected : public BlowfishCbcCrypt {
 public:
  using BlowfishCbcCrypt::Build;
  using BlowfishCbcCrypt::Chain;
  using BlowfishCbcCrypt::ChainEnabled;
  using BlowfishCbcCrypt::IsChaining;
  using BlowfishCbcCrypt::PArray;
  using BlowfishCbcCrypt::Rounds;
  using BlowfishCbcCrypt::SBoxes;

  // The key state the transform uses.
  std::vector<std::uint32_t> KeyState() const {
    // Only entries 0 to 17 are taken, so the unused P-array room never affects a comparison.
    std::vector<std::uint32_t> state(PArray, PArray + 18);
    for (const auto& box : SBoxes) state.insert(state.end(), box, box + 256);
    return state;
  }
};

// Watches the encryptions that construction makes: the key schedule's 521 and
// SeedIV's two.
class InitObserver : public BlowfishCbcCrypt {
 public:
  // These start at zero because `Make` value-initialises the object before `Init` runs.
  int encryptions;
  int chained_encryptions;
  std::uint8_t most_rounds_seen;
  CipherBlock chain_after_build;

  void EnCrypt(std::uint32_t* buffer, std::int16_t count) override {
    ++encryptions;
    if (IsChaining()) ++chained_encryptions;
    // A maximum of 0 shows that `Rounds` is only set after every construction-time encryption.
    most_rounds_seen = std::max(most_rounds_seen, Rounds);
    BlowfishCbcCrypt::EnCrypt(buffer, count);
  }

 protected:
  void Build(const ShortString& key) override {
    BlowfishCbcCrypt::Build(key);
    // The chain is captured here, before `SeedIV` encrypts.
    chain_after_build = Chain;
  }
};

TEST(BlowfishCryptTest, KnownKeyState) {
  const Inspected cipher = Crypt::Make<Inspected>(ConditionKey("secret"), TestSetup());
  EXPECT_EQ(cipher.PArray[0], 0x47E098D2u);
  EXPECT_EQ(cipher.PArray[1], 0xBD4E0B83u);
  EXPECT_EQ(cipher.SBoxes[3][255], 0x51003AF1u);
  // These entries keep the zero that `Make` gave them; no schedule writes past entry 17.
  for (std::size_t i = 18; i < 113; ++i) EXPECT_EQ(cipher.PArray[i], 0u) << "entry " << i;

  EXPECT_EQ(cipher.Rounds, 16);
  EXPECT_TRUE(cipher.ChainEnabled);
  EXPECT_TRUE(cipher.IsChaining());
  EXPECT_EQ(cipher.Chain, cipher.GetIV());
}

TEST(BlowfishCryptTest, TheScheduleSeedIsTheFirstTableBlockTheScheduleLeavesUnread) {
  EXPECT_EQ(ScheduleSeed, (CipherBlock{PiTable[1026], PiTable[1027]}));
}

TEST(BlowfishCryptTest, ConstructionEncryptsUnchainedWithZeroRounds) {
  const InitObserver cipher = Crypt::Make<InitObserver>(ConditionKey("secret"), TestSetup());
  // 521 = 9 P-array pairs + 4 × 128 S-box pairs, plus `SeedIV`'s two; none of them ran chained.
  EXPECT_EQ(cipher.encryptions, 521 + 2);
  EXPECT_EQ(cipher.chained_encryptions, 0);
  EXPECT_EQ(cipher.most_rounds_seen, 0);
  EXPECT_EQ(cipher.chain_after_build, (CipherBlock{0, 0}));
}

TEST(BlowfishCryptTest, RebuildingLeavesTheChainAloneButReadsTheTableForSixteenRounds) {
  const ShortString key = ConditionKey("secret");
  const Inspected built = Crypt::Make<Inspected>(key, TestSetup());
  Inspected rebuilt = built;
  rebuilt.SetIV({0x11111111, 0x22222222});
  // After this, the chain holds the new IV, which the rebuild must leave as it is.
  rebuilt.ResetChain();

  rebuilt.Build(key);
  EXPECT_EQ(rebuilt.Chain, (CipherBlock{0x11111111, 0x22222222}));
  EXPECT_TRUE(rebuilt.IsChaining());
  // `Rounds` is now 16, so `Build` reads PiTable at other offsets and the tables come out
  // different.
  EXPECT_NE(rebuilt.KeyState(), built.KeyState());
}

TEST(BlowfishCryptTest, TheKeyIsRepeatedToSeventyTwoBytes) {
  const std::string k56 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST";
  const std::string k72 = k56 + k56.substr(0, 16);
  struct Case {
    std::string key;
    std::string other;
    bool same;
  };
  // Equal pairs show that the key repeats and that bytes past 72 are ignored. Unequal pairs show
  // that the 72nd byte, byte order and single byte values all count.
  const Case cases[] = {
      {"ab", "abab", true},     {k56, k72, true},
      {k72, k72 + "xyz", true}, {k72, k72.substr(0, 71) + "!", false},
      {"ab", "ba", false},      {std::string(1, '\0'), "\x80", false},
  };
  for (const Case& c : cases) {
    const Inspected first = Crypt::Make<Inspected>(ShortString(c.key), TestSetup());
    const Inspected second = Crypt::Make<Inspected>(ShortString(c.other), TestSetup());
    EXPECT_EQ(first.KeyState() == second.KeyState(), c.same) << c.key << " / " << c.other;
  }
}

}  // namespace
}  // namespace qelm
