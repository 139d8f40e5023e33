#include "cipher/block_crypt.h"

#include <gtest/gtest.h>

#include "cipher/blowfish_crypt.h"
#include "platform/platform.h"

namespace qelm {
namespace {

// Opens the protected state for inspection. On a plain BlockCrypt, encrypting
// only reports, so the IV keeps the date and time bytes as SeedIV set them.
template <class Base>
class Inspected : public Base {
 public:
  using Base::Chain;
  using Base::ChainEnabled;
  using Base::IsChaining;
  using Base::IV;
  using Base::SetChaining;
  using Base::SuspendChaining;

  static Inspected Make() {
    testing::internal::CaptureStdout();
    Inspected object = Crypt::Make<Inspected>("key");
    testing::internal::GetCapturedStdout();
    return object;
  }
};

int HundredthsOfDay(int hour, int minute, int second, int hundredths) {
  return ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

int HundredthsOfDay(const platform::LocalTime& t) {
  return HundredthsOfDay(t.hour, t.minute, t.second, t.hundredths);
}

TEST(BlockCryptTest, InitSeedsTheIVWithTheDateAndTimeAndStartsTheChainThere) {
  const platform::LocalDate date_before = platform::ReadLocalDate();
  const platform::LocalTime time_before = platform::ReadLocalTime();
  const Inspected<BlockCrypt> crypt = Inspected<BlockCrypt>::Make();
  const platform::LocalDate date_after = platform::ReadLocalDate();
  const platform::LocalTime time_after = platform::ReadLocalTime();

  const auto byte = [&](int k) {
    return static_cast<int>(crypt.IV[k / 4] >> (8 * (k % 4)) & 0xFF);
  };
  const int iv_time = HundredthsOfDay(byte(4), byte(6), byte(7), byte(5));
  if (date_before.day == date_after.day &&
      HundredthsOfDay(time_before) <= HundredthsOfDay(time_after)) {
    EXPECT_EQ(byte(0) + 256 * byte(1), date_before.year);
    EXPECT_EQ(byte(2), date_before.day);
    EXPECT_EQ(byte(3), date_before.month);
    EXPECT_GE(iv_time, HundredthsOfDay(time_before));
    EXPECT_LE(iv_time, HundredthsOfDay(time_after));
  }
  EXPECT_EQ(crypt.GetIV(), crypt.IV);
  EXPECT_EQ(crypt.Chain, crypt.IV);
  EXPECT_TRUE(crypt.IsChaining());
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
