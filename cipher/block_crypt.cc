#include "cipher/block_crypt.h"

namespace qelm {
namespace {

// Four bytes as the little-endian word they form, b0 least significant.
std::uint32_t LittleEndianWord(int b0, int b1, int b2, int b3) {
  const auto byte = [](int b) { return static_cast<std::uint32_t>(b & 0xFF); };
  return byte(b0) | byte(b1) << 8 | byte(b2) << 16 | byte(b3) << 24;
}

}  // namespace

void BlockCrypt::Init(const ShortString& key, const CryptSetup& setup) {
  SetChaining(true);
  Build(key);
  SeedIV(setup);
  ResetChain();
}

void BlockCrypt::Done() {}

void BlockCrypt::SetChaining(bool on) {
  ChainEnabled = on;
  ChainActive = on;
}

void BlockCrypt::SuspendChaining(bool suspend) { ChainActive = !suspend && ChainEnabled; }

bool BlockCrypt::IsChaining() const { return ChainActive; }

void BlockCrypt::SeedIV(const CryptSetup& setup) {
  SuspendChaining(true);
  const platform::LocalDate& date = setup.date;
  const platform::LocalTime& time = setup.time;
  // Runs within one hundredth of a second read the same date and time; the
  // random bytes keep their IVs apart.
  IV = {LittleEndianWord(date.year, date.year >> 8, date.day, date.month) ^ setup.noise[0],
        LittleEndianWord(time.hour, time.hundredths, time.minute, time.second) ^ setup.noise[1]};
  EnCrypt(IV.data(), 1);
  EnCrypt(IV.data(), 1);
  SuspendChaining(false);
}

void BlockCrypt::ResetChain() { Chain = IV; }

void BlockCrypt::SetIV(CipherBlock iv) { IV = iv; }

CipherBlock BlockCrypt::GetIV() const { return IV; }

}  // namespace qelm
