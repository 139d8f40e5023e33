/*
 * Derives the 56-byte working key from a pass phrase with an RC4-like generator. KeyStream's
 * set-up permutes S as RC4 does, but from a repeated copy of the pass phrase that it also swaps as
 * it goes. ConditionKey then draws 56 bytes, filling the key from its last byte down.
 */
#include "cipher/key_conditioning.h"

#include <cassert>
#include <cstdint>
#include <string_view>

#include "platform/secret_memory.h"

namespace qelm {
namespace {

void SwapBytes(std::uint8_t& a, std::uint8_t& b) {
  const std::uint8_t kept = a;
  a = b;
  b = kept;
}

// The generator differs from plain RC4 in its set-up: J starts at the pass
// phrase's length and every step also stirs the key array itself.
struct KeyStream {
  std::uint8_t S[256];
  std::uint8_t I;
  std::uint8_t J;

  explicit KeyStream(const ShortString& pass_phrase) {
    const std::size_t length = pass_phrase.size();
    std::uint8_t key[256];
    const platform::HeldSecret held_key(key);
    for (std::size_t n = 0; n < 256; ++n) {
      S[n] = static_cast<std::uint8_t>(n);
      // The pass phrase repeats: for "abc", key holds a, b, c, a, b, c and so on; a length of 0
      // would divide by zero.
      key[n] = pass_phrase.Byte(n % length);
    }
    J = static_cast<std::uint8_t>(length);
    for (std::size_t n = 0; n < 256; ++n) {
      I = static_cast<std::uint8_t>(n);
      // The key bytes are swapped before key[I] is read, so later steps see a stirred key.
      SwapBytes(key[I], key[J]);
      J = static_cast<std::uint8_t>(J + S[I] + key[I]);
      SwapBytes(S[I], S[J]);
    }
    // Output begins after index length, not 0: for a length of 6, the first byte drawn uses I = 7.
    I = static_cast<std::uint8_t>(length);
  }

  std::uint8_t KeyStreamByte() {
    ++I;
    J = static_cast<std::uint8_t>(J + S[I]);
    SwapBytes(S[I], S[J]);
    return S[static_cast<std::uint8_t>(S[I] + S[J])];
  }
};

}  // namespace

ShortString ConditionKey(const ShortString& pass_phrase) {
  assert(!pass_phrase.empty());
  KeyStream stream(pass_phrase);
  const platform::HeldSecret held_stream(stream);
  char key[ConditionedKeyLength];
  const platform::HeldSecret held_key(key);
  // The first byte drawn lands in key[55], the last in key[0].
  for (std::size_t n = ConditionedKeyLength; n > 0; --n) {
    key[n - 1] = static_cast<char>(stream.KeyStreamByte());
  }
  return std::string_view(key, ConditionedKeyLength);
}

}  // namespace qelm
