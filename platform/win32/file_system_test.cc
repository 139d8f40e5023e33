#include <windows.h>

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
  const std::string current = CurrentDirectory();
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

}  // namespace
}  // namespace qelm::platform
