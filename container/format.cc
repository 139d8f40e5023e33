/*
 * Works out where a plaintext lies in the encrypted body, and converts the 16-byte trailer to and
 * from little-endian bytes. Encode and Decode use the same offsets: IV words at 0 and 4, version
 * at 8, extension at 9 to 11 and plain length at 12.
 */
#include "container/format.h"

#include <cstring>

namespace qelm {
namespace {

void PutWord(unsigned char* at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint32_t GetWord(const unsigned char* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

BodyLayout LayoutFor(std::int32_t length) {
  BodyLayout layout = {};
  layout.chunks = length / ChunkSize;
  layout.tail = length % ChunkSize;
  if (layout.tail > 0) {
    // A tail of 5 gets 3 pad bytes, but a tail of 8 gets a whole 8, so any tail gets at least one
    // pad byte.
    layout.pad = 8 - layout.tail % 8;
    layout.padded_tail = layout.tail + layout.pad;
  }
  // The chunk count is widened before the multiply because for INT32_MAX the body is 2147483648,
  // which does not fit in an int32.
  layout.body = std::int64_t{layout.chunks} * ChunkSize + layout.padded_tail;
  return layout;
}

TrailerBytes Encode(const Trailer& trailer) {
  TrailerBytes bytes;
  PutWord(&bytes[0], trailer.IV[0]);
  PutWord(&bytes[4], trailer.IV[1]);
  bytes[8] = trailer.Version;
  std::memcpy(&bytes[9], trailer.Extension.data(), 3);
  PutWord(&bytes[12], static_cast<std::uint32_t>(trailer.PlainLength));
  return bytes;
}

Trailer Decode(const TrailerBytes& bytes) {
  Trailer trailer;
  trailer.IV = {GetWord(&bytes[0]), GetWord(&bytes[4])};
  trailer.Version = bytes[8];
  std::memcpy(trailer.Extension.data(), &bytes[9], 3);
  trailer.PlainLength = static_cast<std::int32_t>(GetWord(&bytes[12]));
  return trailer;
}

std::array<char, 3> ExtensionField(const ShortString& extension) {
  std::array<char, 3> field = {' ', ' ', ' '};
  for (std::size_t i = 0; i < field.size() && i + 1 < extension.size(); ++i) {
    field[i] = extension[i + 1];
  }
  return field;
}

}  // namespace qelm
