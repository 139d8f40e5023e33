#ifndef QELM_PLATFORM_CONSOLE_BUFFER_H_
#define QELM_PLATFORM_CONSOLE_BUFFER_H_

#include <cstddef>
#include <string_view>

namespace qelm::platform {

// Console text waits here until a line end or a flush, so that a line reaches
// the screen in one write. Each system's console gives the write that takes
// the text to its screen.
class ConsoleBuffer final {
 public:
  using Sink = void (*)(std::string_view text);

  constexpr explicit ConsoleBuffer(Sink sink) : sink_(sink) {}
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

  void Write(std::string_view text);
  void Flush();
  // Ends the line with the platform's line end and pushes it to the screen.
  void EndLine();

 private:
  Sink sink_;
  char pending_[4096] = {};
  std::size_t length_ = 0;
};

}  // namespace qelm::platform

#endif  // QELM_PLATFORM_CONSOLE_BUFFER_H_
