#ifndef QELM_CONTAINER_FORMAT_H_
#define QELM_CONTAINER_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cipher/block_crypt.h"
#include "text/short_string.h"

namespace qelm {

// An encrypted file is the CBC ciphertext of the plaintext and 0 to 8 pad
// bytes, streamed in chunks, followed by a trailer in clear. It has no header.

// The extension of encrypted files; a name whose extension reads so in upper
// case is decrypted.
inline constexpr std::string_view EncryptedExtension = ".QELM";

inline constexpr std::int32_t ChunkSize = 45056;
inline constexpr std::int16_t ChunkWords = ChunkSize / 4;
inline constexpr std::uint8_t FormatVersion = 15;
inline constexpr std::size_t TrailerLength = 16;
inline constexpr std::int64_t MaxPlainLength = INT32_MAX;

// How a plaintext of `length` bytes lies in the body.
struct BodyLayout {
  std::int32_t chunks;       // full chunks
  std::int32_t tail;         // bytes after them
  std::int32_t pad;          // pad bytes after the tail: 1 to 8, none without a tail
  std::int32_t padded_tail;  // tail + pad, a whole number of blocks
  std::int64_t body;         // the whole ciphertext
};
BodyLayout LayoutFor(std::int32_t length);

struct Trailer {
  CipherBlock IV;
  std::uint8_t Version;
  // The first three characters after the last dot of the plaintext's name,
  // blanks where it has fewer.
  std::array<char, 3> Extension;
  std::int32_t PlainLength;
};

using TrailerBytes = std::array<unsigned char, TrailerLength>;
TrailerBytes Encode(const Trailer& trailer);
Trailer Decode(const TrailerBytes& bytes);

// The trailer's extension field for an extension given with its dot.
std::array<char, 3> ExtensionField(const ShortString& extension);

}  // namespace qelm

#endif  // QELM_CONTAINER_FORMAT_H_
