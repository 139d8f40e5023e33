#ifndef QELM_CONTAINER_THREADS_H_
#define QELM_CONTAINER_THREADS_H_

#include <functional>
#include <optional>
#include <thread>

namespace qelm {

// The threads a run may use: the number in the environment variable
// QELM_THREADS when it holds one from 1 up (1 keeps the whole run on one
// thread), else one per processor.
int AllowedThreads();

// A thread running `work`, or none when the system cannot start one.
std::optional<std::jthread> TryStartThread(std::function<void()> work);

// Runs work(index) for each index from 0 to `threads` - 1, index 0 on the
// calling thread, and returns when all have ended. An index whose thread
// cannot be started is left out, so the work must be shared out by the
// workers themselves rather than by index.
void RunOnThreads(int threads, const std::function<void(int index)>& work);

}  // namespace qelm

#endif  // QELM_CONTAINER_THREADS_H_
