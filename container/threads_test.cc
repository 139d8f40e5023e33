/*
 * Checks that the thread count follows QELM_THREADS or falls back to the processor count, and that
 * RunOnThreads runs each index once, on distinct threads.
 */
#include "container/threads.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/posix_fixtures.h"

namespace qelm {
namespace {

TEST(ThreadsTest, AllowedThreadsFollowTheEnvironment) {
  const int processors = platform::ProcessorCount();
  ASSERT_GE(processors, 1);
  struct Case {
    std::optional<std::string> value;
    int threads;
  };
  // An unset, empty, zero, negative, trailing-text or out-of-range value gives the processor
  // count.
  for (const Case& c : {
           Case{"1", 1},
           Case{"3", 3},
           Case{"64", 64},
           Case{std::nullopt, processors},
           Case{"", processors},
           Case{"0", processors},
           Case{"-2", processors},
           Case{"2x", processors},
           Case{"99999999999", processors},
       }) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    const testing::ScopedEnv variable("QELM_THREADS", c.value);
    EXPECT_EQ(AllowedThreads(), c.threads);
  }
}

TEST(ThreadsTest, EveryIndexRunsOnceTheFirstOnTheCallingThread) {
  for (const int threads : {1, 2, 5}) {
    SCOPED_TRACE(threads);
    std::mutex mutex;
    std::multiset<int> ran;
    std::set<std::thread::id> ids;
    std::thread::id first;
    RunOnThreads(threads, [&](int index) {
      const std::lock_guard lock(mutex);
      ran.insert(index);
      ids.insert(std::this_thread::get_id());
      if (index == 0) first = std::this_thread::get_id();
    });
    std::multiset<int> expected;
    for (int index = 0; index < threads; ++index) expected.insert(index);
    EXPECT_EQ(ran, expected);
    // One distinct thread id per index shows that every thread was started. This check fails
    // wherever the system could not start one.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(threads));
    // Index 0 ran on the test's own thread.
    EXPECT_EQ(first, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace qelm
