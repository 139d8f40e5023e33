/*
 * Write copies text into the fixed pending_ array and hands the full array to the sink, so text of
 * any length arrives whole and in order; EndLine adds kLineEnd and flushes.
 */
#include "platform/console_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace qelm::platform {

void ConsoleBuffer::Write(std::string_view text) {
  while (!text.empty()) {
    if (length_ == sizeof pending_) Flush();
    const std::size_t count = std::min(text.size(), sizeof pending_ - length_);
    std::memcpy(pending_ + length_, text.data(), count);
    length_ += count;
    text.remove_prefix(count);
  }
}

void ConsoleBuffer::Flush() {
  // With nothing pending, the sink is still called, with empty text.
  sink_(std::string_view(pending_, length_));
  length_ = 0;
}

void ConsoleBuffer::EndLine() {
  Write(kLineEnd);
  Flush();
}

}  // namespace qelm::platform
