#include "text/short_string.h"

#include <algorithm>
#include <cstring>

namespace qelm {

ShortString& ShortString::Assign(std::string_view text) {
  length_ = 0;
  return *this += text;
}

ShortString& ShortString::operator+=(std::string_view text) {
  const std::size_t count = std::min(text.size(), Capacity - length_);
  // An empty view may have no data at all, which memmove must not be given.
  if (count == 0) return *this;
  // memmove: `text` may be a view of this very string.
  std::memmove(bytes_ + length_, text.data(), count);
  length_ = static_cast<std::uint8_t>(length_ + count);
  return *this;
}

void ShortString::Erase(std::size_t pos, std::size_t count) {
  if (pos >= length_) return;
  count = std::min(count, length_ - pos);
  std::memmove(bytes_ + pos, bytes_ + pos + count, length_ - pos - count);
  length_ = static_cast<std::uint8_t>(length_ - count);
}

void ShortString::Replace(char from, char to) {
  std::replace(bytes_, bytes_ + length_, from, to);
}

}  // namespace qelm
