#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/scratch_dir.h"

namespace qelm::platform {
namespace {

using win32::ScratchDir;
using win32::WriteBytes;

TEST(FileSystemTest, CurrentDirectoriesOfTheDrives) {
  ScratchDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const ShortString current = CurrentDirectory();
  std::filesystem::current_path(previous);
  EXPECT_EQ(current, dir.path().string());
  EXPECT_EQ(DriveCurrentDirectory(previous.string()[0]), previous.string());
  // A drive that does not exist contributes its root.
  EXPECT_EQ(DriveCurrentDirectory('Q'), "Q:\\");
}

TEST(FileSystemTest, ExistsWhateverTheAttributes) {
  ScratchDir dir;
  WriteBytes(dir / "hidden", "x");
  ASSERT_TRUE(SetFileAttributesA((dir / "hidden").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Exists(dir / "hidden"));
  EXPECT_TRUE(Exists(dir.path().string()));
  EXPECT_TRUE(Exists(ShortString(dir / "hidden") + std::string_view("\0x", 2)));
  EXPECT_FALSE(Exists(dir / "missing"));
  SetFileAttributesA((dir / "hidden").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ProcessTest, ProgramFilePathNamesThisProgram) {
  const ShortString path = ProgramFilePath();
  EXPECT_TRUE(path.EndsWith("\\qelm_tests.exe")) << path.view();
  EXPECT_TRUE(Exists(path));
}

TEST(ProcessTest, EnvironmentEntriesAreNameValuePairs) {
  bool saw_path = false;
  std::size_t index = 0;
  for (; const auto entry = EnvironmentEntry(index); ++index) {
    EXPECT_NE(entry->find('='), std::string_view::npos) << *entry;
    if (entry->substr(0, 5) == "PATH=" || entry->substr(0, 5) == "Path=") saw_path = true;
  }
  EXPECT_GT(index, 0u);
  EXPECT_TRUE(saw_path);
}

TEST(ProcessTest, RandomBytesDiffer) {
  unsigned char first[32] = {}, second[32] = {}, zero[32] = {};
  RandomBytes(first, sizeof first);
  RandomBytes(second, sizeof second);
  EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
  EXPECT_NE(std::memcmp(first, zero, sizeof first), 0);
}

}  // namespace
}  // namespace qelm::platform
