/*
 * Checks that ProgramFilePath ignores the name it is given and names the running test program.
 * Also checks that EnvironmentEntry, read by index until it gives no value, yields only name=value
 * entries, PATH among them.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace qelm::platform {
namespace {

TEST(ProcessTest, ProgramFilePathNamesThisProgram) {
  const std::string path = ProgramFilePath("elsewhere.exe");
  EXPECT_TRUE(path.ends_with("\\qelm_tests.exe")) << path;
  EXPECT_TRUE(Exists(path));
}

TEST(ProcessTest, EnvironmentEntriesAreNameValuePairs) {
  bool saw_path = false;
  std::size_t index = 0;
  for (; const auto entry = EnvironmentEntry(index); ++index) {
    EXPECT_NE(entry->find('='), std::string_view::npos) << *entry;
    // Both spellings are accepted because Windows keeps the case in which the variable was set.
    if (entry->substr(0, 5) == "PATH=" || entry->substr(0, 5) == "Path=") saw_path = true;
  }
  EXPECT_GT(index, 0u);
  EXPECT_TRUE(saw_path);
}

}  // namespace
}  // namespace qelm::platform
