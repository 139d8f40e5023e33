#include "text/utf8.h"

#include <algorithm>
#include <string_view>

namespace qelm {
namespace {

struct Range {
  std::uint8_t low, high;
};

constexpr Range kContinuation = {0x80, 0xBF};

bool In(Range range, std::uint8_t byte) { return byte >= range.low && byte <= range.high; }

// The bytes a character takes and the range its second byte must lie in, by
// its first byte; the narrower second ranges keep out overlong forms,
// surrogates and values past U+10FFFF.
struct Lead {
  std::size_t length;
  Range second;
};

constexpr Lead LeadOf(std::uint8_t byte) {
  if (byte < 0x80) return {1, {}};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, kContinuation};
  if (byte == 0xE0) return {3, {0xA0, 0xBF}};
  if (byte == 0xED) return {3, {0x80, 0x9F}};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, kContinuation};
  if (byte == 0xF0) return {4, {0x90, 0xBF}};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, kContinuation};
  if (byte == 0xF4) return {4, {0x80, 0x8F}};
  return {0, {}};
}

// The length of the valid character that `text` begins with, or 0.
std::size_t Utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const Lead lead = LeadOf(static_cast<std::uint8_t>(text[0]));
  if (lead.length <= 1) return lead.length;
  if (text.size() < lead.length || !In(lead.second, static_cast<std::uint8_t>(text[1]))) return 0;
  for (std::size_t i = 2; i < lead.length; ++i) {
    if (!In(kContinuation, static_cast<std::uint8_t>(text[i]))) return 0;
  }
  return lead.length;
}

}  // namespace

bool IsUtf8Continuation(std::uint8_t byte) { return In(kContinuation, byte); }

std::size_t Utf8SequenceLength(std::uint8_t byte) {
  return std::max<std::size_t>(LeadOf(byte).length, 1);
}

ShortString WithInvalidUtf8Replaced(ShortString text, char replacement) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharacterLength(text.view().substr(i));
    if (length == 0) {
      text[i++] = replacement;
    } else {
      i += length;
    }
  }
  return text;
}

}  // namespace qelm
