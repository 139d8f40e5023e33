#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/temp_dir.h"

namespace qelm::platform {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(FileSystemTest, CurrentDirectoriesOfTheDrives) {
  TempDir dir;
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
  TempDir dir;
  WriteFile(dir / "hidden", "x");
  ASSERT_TRUE(SetFileAttributesA((dir / "hidden").string().c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Exists((dir / "hidden").string()));
  EXPECT_TRUE(Exists(dir.path().string()));
  EXPECT_TRUE(Exists(ShortString((dir / "hidden").string()) + std::string_view("\0x", 2)));
  EXPECT_FALSE(Exists((dir / "missing").string()));
  SetFileAttributesA((dir / "hidden").string().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The manifest the tests share with the program makes UTF-8 their code page:
// names in every script are UTF-8 bytes, as on Linux.
TEST(FileSystemTest, NamesAreUtf8Bytes) {
  EXPECT_EQ(GetACP(), UINT{CP_UTF8});
  EXPECT_TRUE(NamesAreUtf8());
  TempDir dir;
  const std::string name = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5.txt";
  const std::wstring wide = L"\u041F\u0440\u0438\u0432\u0435\u0442 \u65E5.txt";
  // A name made in UTF-16 is found by its UTF-8 bytes, and a name the system
  // gives back comes as those bytes.
  std::ofstream(dir.path() / wide).close();
  EXPECT_TRUE(Exists(dir.path().string() + "\\" + name));
  std::filesystem::create_directory(dir.path() / (wide + L".d"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path() / (wide + L".d"));
  const std::string current = CurrentDirectory();
  std::filesystem::current_path(previous);
  EXPECT_TRUE(current.ends_with("\\" + name + ".d")) << current;
}

}  // namespace
}  // namespace qelm::platform
