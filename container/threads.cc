/*
 * Reads how many threads a run may use and starts worker threads, going on with fewer when the
 * system refuses one.
 */
#include "container/threads.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "runtime/environment.h"

namespace qelm {

int AllowedThreads() {
  const ShortString value = EnvValue("QELM_THREADS");
  const std::string_view text = value.view();
  int threads = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
  // Trailing text such as 2x, values below 1 and numbers too large for an int all fall back to the
  // processor count.
  if (error == std::errc() && end == text.data() + text.size() && threads >= 1) return threads;
  return platform::ProcessorCount();
}

std::optional<std::jthread> TryStartThread(std::function<void()> work) {
  try {
    return std::jthread(std::move(work));
  } catch (const std::system_error&) {
    return std::nullopt;  // out of threads, or of memory for their stacks
  }
}

void RunOnThreads(int threads, const std::function<void(int index)>& work) {
  std::vector<std::jthread> others;
  for (int index = 1; index < threads; ++index) {
    std::optional<std::jthread> thread = TryStartThread([&work, index] { work(index); });
    if (!thread) break;
    others.push_back(std::move(*thread));
  }
  // The jthreads in `others` join when the vector is destroyed on return, so the call waits for
  // every worker to end.
  work(0);
}

}  // namespace qelm
