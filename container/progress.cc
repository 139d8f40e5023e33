#include "container/progress.h"

#include <algorithm>
#include <cstdio>

#include "platform/platform.h"

namespace qelm {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(250);
// The percentage is always three characters wide (" 7%", "42%"), so that the
// same three backspaces take back any of them.
constexpr std::string_view kBack = "\b\b\b";
constexpr std::string_view kBlank = "   ";

}  // namespace

Progress::Progress(std::int64_t total) : total_(total) {
  if (total_ > kLargeFile && platform::ConsoleIsTerminal()) Show(0);
}

void Progress::Update(std::int64_t done) {
  if (shown_ && std::chrono::steady_clock::now() >= next_) Show(done);
}

void Progress::Show(std::int64_t done) {
  // 100% would claim the work done before the output has its name.
  const auto percent = static_cast<int>(std::min<std::int64_t>(done * 100 / total_, 99));
  char text[8];
  std::snprintf(text, sizeof text, "%2d%%", percent);
  if (shown_) platform::ConsoleWrite(kBack);
  platform::ConsoleWrite(text);
  platform::ConsoleFlush();
  shown_ = true;
  next_ = std::chrono::steady_clock::now() + kInterval;
}

void Progress::Erase() {
  if (!shown_) return;
  // Blanks over the text, so that a line end written next leaves none of it
  // on the screen.
  platform::ConsoleWrite(kBack);
  platform::ConsoleWrite(kBlank);
  platform::ConsoleWrite(kBack);
  platform::ConsoleFlush();
  shown_ = false;
}

}  // namespace qelm
