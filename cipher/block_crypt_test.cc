#include "cipher/block_crypt.h"

#include <array>
#include <set>

#include <gtest/gtest.h>

#include "cipher/blowfish_crypt.h"
#include "tests/cipher_setup.h"

namespace qelm {
namespace {

// Opens the protected state for inspection. On a plain BlockCrypt, encrypting
// only reports, so the IV keeps the bytes SeedIV made before enciphering them.
template <class Base>
class Inspected : public Base {
 public:
  using Base::Chain;
  using Base::ChainEnabled;
  using Base::IsChaining;
  using Base::IV;
  using Base::SetChaining;
  using Base::SuspendChaining;

  static Inspected Make(const CryptSetup& setup = TestSetup()) {
    testing::internal::CaptureStdout();
    Inspected object = Crypt::Make<Inspected>("key", setup);
    testing::internal::GetCapturedStdout();
    return object;
  }
};

// Runs one right after the other read the same date and mostly the same time:
// only the random bytes set their IVs apart, in every byte.
TEST(BlockCryptTest, InitSeedsAnIVOfItsOwnAndStartsTheChainThere) {
  constexpr std::uint32_t kObjects = 64;
  std::set<CipherBlock> ivs;
  std::array<std::set<int>, 8> byte_values;
  for (std::uint32_t n = 0; n < kObjects; ++n) {
    const Inspected<BlockCrypt> crypt =
        Inspected<BlockCrypt>::Make(TestSetup({n * 0x9E3779B9u, n * 0x85EBCA6Bu}));
    EXPECT_EQ(crypt.GetIV(), crypt.IV);
    EXPECT_EQ(crypt.Chain, crypt.IV);
    EXPECT_TRUE(crypt.IsChaining());
    ivs.insert(crypt.IV);
    for (int k = 0; k < 8; ++k) byte_values[k].insert(crypt.IV[k / 4] >> (8 * (k % 4)) & 0xFF);
  }
  EXPECT_EQ(ivs.size(), std::size_t{kObjects});
  for (int k = 0; k < 8; ++k) EXPECT_GT(byte_values[k].size(), 1u) << "IV byte " << k;
}

// A plain BlockCrypt enciphers nothing, so its IV shows the seed's layout:
// year low and high byte, day, month; hour, hundredths, minute, second.
TEST(BlockCryptTest, TheIVCombinesTheMomentWithTheRandomBytes) {
  EXPECT_EQ(Inspected<BlockCrypt>::Make(TestSetup({0, 0})).IV,
            (CipherBlock{0x0C1107EA, 0x2D36000B}));
  EXPECT_EQ(Inspected<BlockCrypt>::Make(TestSetup({0xFFFFFFFF, 0x00000100})).IV,
            (CipherBlock{0xF3EEF815, 0x2D36010B}));
}

TEST(BlockCryptTest, SuspendingResumesOnlyWhatTheTypeEnabled) {
  Inspected<BlockCrypt> crypt = Inspected<BlockCrypt>::Make();
  enum Step { kSetChaining, kSuspendChaining };
  struct Case {
    Step step;
    bool argument;
    bool enabled;
    bool active;
  };
  const Case cases[] = {
      {kSuspendChaining, true, true, false},  {kSuspendChaining, false, true, true},
      {kSetChaining, false, false, false},    {kSuspendChaining, false, false, false},
      {kSuspendChaining, true, false, false}, {kSetChaining, true, true, true},
      {kSuspendChaining, true, true, false},  {kSetChaining, true, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    if (c.step == kSetChaining) {
      crypt.SetChaining(c.argument);
    } else {
      crypt.SuspendChaining(c.argument);
    }
    EXPECT_EQ(crypt.ChainEnabled, c.enabled) << "step " << n;
    EXPECT_EQ(crypt.IsChaining(), c.active) << "step " << n;
    ++n;
  }
}

TEST(BlockCryptTest, ABlowfishCryptEndsWithChainingOff) {
  CipherBlock seed = ScheduleSeed;
  Inspected<BlowfishCrypt> crypt = Inspected<BlowfishCrypt>::Make();
  EXPECT_FALSE(crypt.ChainEnabled);
  EXPECT_FALSE(crypt.IsChaining());
  crypt.SuspendChaining(false);
  EXPECT_FALSE(crypt.IsChaining());
  crypt.EnCrypt(seed.data(), 2);
  crypt.DeCrypt(seed.data(), 2);
  EXPECT_EQ(seed, ScheduleSeed);
}

TEST(BlockCryptTest, SetIVLeavesTheChainUntilResetChain) {
  Inspected<BlockCrypt> crypt = Inspected<BlockCrypt>::Make();
  const CipherBlock seeded = crypt.IV;
  const CipherBlock loaded = {~seeded[0], 0x12345678};

  crypt.SetIV(loaded);
  EXPECT_EQ(crypt.GetIV(), loaded);
  EXPECT_EQ(crypt.Chain, seeded);

  crypt.ResetChain();
  EXPECT_EQ(crypt.Chain, loaded);
  EXPECT_EQ(crypt.GetIV(), loaded);
}

}  // namespace
}  // namespace qelm
