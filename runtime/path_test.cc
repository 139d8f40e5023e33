/*
 * Checks the program-form path functions against a platform that shows a native path as "C:"
 * followed by that path with "\" for "/". SplitPath and the expansion of absolute paths are tested
 * by text alone. Relative cases move into a temporary directory and build their expectations from
 * it. The last cases check the 255-character limits: ExpandPath's cut and FullPath's refusal.
 */
#include "runtime/path.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/temp_dir.h"

namespace qelm {
namespace {

using testing::DirectoryOfLength;
using testing::ScopedCurrentDirectory;
using testing::TempDir;

TEST(PathTest, SplitPath) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  };
  for (const Case& c : {
           // The directory runs through the last "\" and the extension starts at the last dot of
           // the file name, so dots in directory names ("A.B", "DIR.X") do not count.
           Case{"C:\\A.B\\FILE.TXT", "C:\\A.B\\", "FILE", ".TXT"},
           Case{"ARCHIVE.TAR.QELM", "", "ARCHIVE.TAR", ".QELM"},
           Case{".PROFILE", "", "", ".PROFILE"},
           Case{"FILE.", "", "FILE", "."},
           Case{"C:NAME", "C:", "NAME", ""},
           Case{"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", ""},
           Case{"a/b.c", "a\\", "b", ".c"},
           Case{"/usr/x.d/y", "\\usr\\x.d\\", "y", ""},
           Case{"README", "", "README", ""},
           Case{"\\\\SRV\\SHARE\\f.txt", "\\\\SRV\\SHARE\\", "f", ".txt"},
       }) {
    SCOPED_TRACE(c.path);
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(NamePart(c.path), c.name);
    EXPECT_EQ(ExtPart(c.path), c.extension);
  }
}

TEST(PathTest, ExpandPathOfFullPaths) {
  struct Case {
    const char* path;
    const char* expanded;
  };
  // In this order: a network path first, then drive paths that must not see
  // anything of it.
  for (const Case& c : {
           // Network roots: "\\SRV" becomes "\\SRV\", and "\\SRV\SHARE" keeps no final "\" because
           // its argument had none.
           Case{"\\\\SRV\\SHARE\\DIR\\F", "\\\\SRV\\SHARE\\DIR\\F"},
           Case{"\\\\SRV\\SHARE", "\\\\SRV\\SHARE"},
           Case{"\\\\SRV\\SHARE\\", "\\\\SRV\\SHARE\\"},
           Case{"\\\\SRV\\SHARE\\A\\..\\B", "\\\\SRV\\SHARE\\B"},
           Case{"\\\\SRV", "\\\\SRV\\"},
           Case{"//SRV/SHARE/X", "\\\\SRV\\SHARE\\X"},
           Case{"c:\\a\\.\\b\\..\\c", "C:\\a\\c"},
           Case{"C:\\a\\b\\..", "C:\\a"},
           Case{"C:\\a\\..", "C:\\"},
           Case{"C:\\..", "C:\\"},
           Case{"C:\\.", "C:\\"},
           Case{"C:\\a\\", "C:\\a\\"},
           Case{"C:\\", "C:\\"},
           Case{"C:\\a\\b\\..\\..\\c", "C:\\c"},
           Case{"C:\\..\\a", "C:\\a"},
           Case{"C:\\a\\.", "C:\\a"},
           Case{"c:/Mixed/Case.Txt", "C:\\Mixed\\Case.Txt"},
           Case{"D:foo", "D:\\foo"},
           Case{"d:", "D:\\"},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExpandPath(c.path), c.expanded);
  }
}

TEST(PathTest, ExpandPathOfRelativePaths) {
  TempDir dir;
  ScopedCurrentDirectory in(dir.path());
  // This is the program's spelling of the current directory; the "C:sub\f" and "C:" cases expect
  // drive C's own directory to be this one.
  const std::string cwd = "C:" + std::filesystem::current_path().string();
  auto routine = [](std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  };
  const std::string here = routine(cwd);
  // One level up, found by cutting at the last "\".
  const std::string parent = here.substr(0, here.rfind('\\'));
  struct Case {
    std::string path;
    std::string expanded;
  };
  for (const Case& c : {
           // The empty path keeps the final "\" after the current directory, because ExpandPath
           // drops it only for a non-empty argument.
           Case{"FILE.TXT", here + "\\FILE.TXT"},
           Case{".\\a\\..\\FILE.TXT", here + "\\FILE.TXT"},
           Case{".", here},
           Case{"..", parent},
           Case{"..\\x", parent + "\\x"},
           Case{"sub\\", here + "\\sub\\"},
           Case{"", here + "\\"},
           Case{"C:sub\\f", here + "\\sub\\f"},
           Case{"C:", here},
           Case{"\\abs\\f", "C:\\abs\\f"},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExpandPath(c.path), c.expanded);
  }
}

TEST(PathTest, ExpandPathInTheRootDirectory) {
  // In "/" the current directory is "C:\", three characters long, so names join it with no extra
  // "\", and ".." stays at the root.
  ScopedCurrentDirectory in("/");
  EXPECT_EQ(ExpandPath("FILE.TXT"), "C:\\FILE.TXT");
  EXPECT_EQ(ExpandPath(".."), "C:\\");
  EXPECT_EQ(DirPart("FILE.TXT"), "C:\\");
}

TEST(PathTest, ExpandPathCutsAt255Characters) {
  // 303 characters go in and the first 255 come out.
  const std::string long_path = "C:\\" + std::string(300, 'x');
  EXPECT_EQ(ExpandPath(long_path), long_path.substr(0, 255));
}

// FullPath works the full path out whole: it is ExpandPath's where that fits,
// and nothing where the system's form (/..., two characters shorter than the
// program's C:\...) would pass 255 characters.
TEST(PathTest, FullPathOnlyWhereNothingIsCut) {
  TempDir dir;
  // Current directory C:\...\ddd, 250 characters in the program's form.
  ScopedCurrentDirectory in(DirectoryOfLength(dir.path(), 248));
  std::string here = "C:" + std::filesystem::current_path().string();
  std::replace(here.begin(), here.end(), '/', '\\');
  ASSERT_EQ(here.size(), 250u);
  const std::string parent = here.substr(0, here.rfind('\\'));
  struct Case {
    std::string path;
    std::optional<std::string> full;
  };
  for (const Case& c : {
           // Limits with here at 250 characters: "abcd" gives 255 in the program's form and 253
           // natively; "abcdef" gives 257 and 255, which still fits; "abcdefg" gives 256 natively
           // and so nothing. A long name removed by ".." does not count, because only the resolved
           // path is measured.
           Case{"abcd", here + "\\abcd"},
           Case{"abcdef", here + "\\abcdef"},
           Case{"abcdefg", std::nullopt},
           Case{"", here + "\\"},
           Case{"C:", here},
           Case{"C:abcdef", here + "\\abcdef"},
           Case{"C:abcdefg", std::nullopt},
           Case{"..\\abcdefgh", parent + "\\abcdefgh"},
           Case{"C:\\" + std::string(252, 'x'), "C:\\" + std::string(252, 'x')},
           Case{"C:\\" + std::string(254, 'x'), "C:\\" + std::string(254, 'x')},
           Case{std::string("\\").append(254, 'x'), "C:\\" + std::string(254, 'x')},
           Case{"C:\\" + std::string(255, 'x'), std::nullopt},
           Case{"C:\\" + std::string(300, 'x') + "\\..\\y", "C:\\y"},
           Case{"\\\\" + std::string(253, 's'), std::nullopt},
       }) {
    SCOPED_TRACE(c.path);
    const std::optional<std::string> full = FullPath(c.path);
    ASSERT_EQ(full.has_value(), c.full.has_value());
    if (!full) continue;
    EXPECT_EQ(*full, *c.full);
    // ExpandPath takes its argument cut and cuts the full path.
    if (c.path.size() <= ShortString::Capacity && full->size() <= ShortString::Capacity) {
      EXPECT_EQ(ExpandPath(c.path), *c.full);
    }
  }
}

TEST(PathTest, DirPart) {
  // The ".." is resolved before the directory is taken, and a drive root keeps its "\".
  EXPECT_EQ(DirPart("C:\\TOOLS\\QELM.EXE"), "C:\\TOOLS\\");
  EXPECT_EQ(DirPart("C:\\TOOLS\\SUB\\..\\QELM.EXE"), "C:\\TOOLS\\");
  EXPECT_EQ(DirPart("C:\\"), "C:\\");
}

}  // namespace
}  // namespace qelm
