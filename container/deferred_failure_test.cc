/*
 * Tests that DeferredFailure keeps the failure first in the file, a read before a write at the
 * same place, and the earliest of many failures recorded by threads at once.
 */
#include "container/deferred_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "runtime/run_end.h"

namespace qelm {
namespace {

// The exit code the run ends with, 0 when Raise lets it go on.
int EndingCode(const DeferredFailure& failure) {
  // Raise ends the run here by throwing RunEnded, so the exit code can be read from it.
  try {
    failure.Raise();
  } catch (const RunEnded& end) {
    return ExitCode(end.status);
  }
  return 0;
}

TEST(DeferredFailureTest, KeepsTheFailureFirstInTheFile) {
  using Record = std::function<void(DeferredFailure&)>;
  const Record read_5_at_100 = [](DeferredFailure& f) { f.ReadFailed(100, 5); };
  const Record write_112_at_100 = [](DeferredFailure& f) { f.WriteFailed(100, 112); };
  const Record write_112_at_50 = [](DeferredFailure& f) { f.WriteFailed(50, 112); };
  const Record changed_at_100 = [](DeferredFailure& f) { f.InputChanged(100); };
  const Record changed_at_200 = [](DeferredFailure& f) { f.InputChanged(200); };
  struct Case {
    const char* name;
    std::vector<Record> records;
    int exit_code;
  };
  // The exit code is the kept error's number, or 101 for a changed input; at one place a change
  // and a read have equal order, so the one recorded first stays.
  for (const Case& c : {
           Case{"none", {}, 0},
           Case{"one read", {read_5_at_100}, 5},
           Case{"one write", {write_112_at_100}, 112},
           Case{"input changed", {changed_at_200}, 101},
           Case{"read before the write of the same part", {write_112_at_100, read_5_at_100}, 5},
           Case{"earlier write after a later read", {read_5_at_100, write_112_at_50}, 112},
           Case{"later change after a write", {write_112_at_50, changed_at_200}, 112},
           Case{"first of two at one place", {changed_at_100, read_5_at_100}, 101},
       }) {
    SCOPED_TRACE(c.name);
    DeferredFailure failure;
    for (const Record& record : c.records) record(failure);
    EXPECT_EQ(failure.Happened(), c.exit_code != 0);
    EXPECT_EQ(EndingCode(failure), c.exit_code);
  }
}

TEST(DeferredFailureTest, ThreadsRecordingAtOnceLeaveTheFirst) {
  DeferredFailure failure;
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 8; ++thread) {
      threads.emplace_back([&failure, thread] {
        // Every write lies at 8 or past, which orders as 17 or more, while thread 5's read at 3
        // orders as 6, so it is kept whatever the interleaving, giving exit code 30.
        for (int i = 1000; i >= 0; --i) failure.WriteFailed(8 * (i * 8 + thread) + 8, 112);
        if (thread == 5) failure.ReadFailed(3, 30);
      });
    }
  }
  EXPECT_EQ(EndingCode(failure), 30);
}

}  // namespace
}  // namespace qelm
