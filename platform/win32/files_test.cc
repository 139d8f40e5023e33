/*
 * Exercises the Windows InputFile and OutputFile against real files in the fixture's temporary
 * directory. An InputFile is opened by name and read in order or at offsets. An OutputFile is
 * created for a target with an open InputFile as its source and written at offsets. It replaces
 * the target only on Commit: until then the data sits in a temporary file beside the target, which
 * Commit puts in the target's place and destruction without Commit removes. Failed opens and
 * creates are checked against the expected error numbers.
 */
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/temp_dir.h"

namespace qelm::platform {
namespace {

using testing::NamesIn;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class FilesTest : public ::testing::Test {
 protected:
  // Tests compare this with exact lists, so a temporary file left behind fails them.
  std::vector<std::string> Names() const { return NamesIn(dir_.path()); }

  TempDir dir_;
};

// Read takes "012" and leaves the position at 3. ReadAt at 12 gives only the 4 bytes that remain,
// and past the end it gives 0 bytes without an error. The last Read still starts at 3, giving the
// 13 bytes "3456789abcdef".
TEST_F(FilesTest, ReadAtLeavesTheReadPositionAlone) {
  WriteFile(dir_ / "in", "0123456789abcdef");
  InputFile input;
  ASSERT_EQ(input.Open((dir_ / "in").string()), kNoError);
  EXPECT_EQ(input.Size(), 16);
  char bytes[16] = {};
  std::size_t moved = 0;
  ASSERT_EQ(input.Read(bytes, 3, moved), kNoError);
  EXPECT_EQ(std::string(bytes, moved), "012");
  ASSERT_EQ(input.ReadAt(12, bytes, 8, moved), kNoError);
  EXPECT_EQ(std::string(bytes, moved), "cdef");
  ASSERT_EQ(input.ReadAt(20, bytes, 8, moved), kNoError);
  EXPECT_EQ(moved, 0u);
  ASSERT_EQ(input.Read(bytes, 16, moved), kNoError);
  EXPECT_EQ(std::string(bytes, moved), "3456789abcdef");
  EXPECT_EQ(input.Close(), kNoError);
}

TEST_F(FilesTest, OpenFailuresGiveTheErrorNumbers) {
  std::filesystem::create_directory(dir_.path() / "dir");
  WriteFile(dir_ / "busy", "x");
  // Another program writing the file keeps it from being opened.
  const HANDLE writer = CreateFileA((dir_ / "busy").string().c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  struct Case {
    std::string name;
    IoError error;
  };
  for (const Case& c : {
           // A missing file and a missing directory on the way give different errors. A directory,
           // a file held with share mode 0 and the NUL device all give access denied.
           Case{(dir_ / "missing").string(), kFileNotFound},
           Case{(dir_ / "missing\\in").string(), kPathNotFound},
           Case{(dir_ / "dir").string(), kAccessDenied},
           Case{(dir_ / "busy").string(), kAccessDenied},
           Case{"NUL", kAccessDenied},
       }) {
    SCOPED_TRACE(c.name);
    InputFile input;
    EXPECT_EQ(input.Open(c.name), c.error);
  }
  // Closed only after the loop, so the busy case sees the file held.
  CloseHandle(writer);
}

TEST_F(FilesTest, OutputAppearsOnlyWhenCommitted) {
  const std::string target = (dir_ / "out").string();
  WriteFile(target, "old output");
  InputFile source;
  WriteFile(dir_ / "in", "");
  ASSERT_EQ(source.Open((dir_ / "in").string()), kNoError);
  OutputFile output;
  ASSERT_EQ(output.Create(target, source), kNoError);
  // Parts written out of order land at their offsets.
  ASSERT_EQ(output.WriteAt(4, "output", 6), kNoError);
  ASSERT_EQ(output.WriteAt(0, "new ", 4), kNoError);
  // The two writes are still only in the temporary file, so the target keeps its old text.
  EXPECT_EQ(ReadFile(target), "old output");
  EXPECT_EQ(Names().size(), 3u);  // in, out and the temporary file beside them
  // Commit puts "new " at 0 and "output" at 4 in place of the target.
  ASSERT_EQ(output.Commit(), kNoError);
  EXPECT_EQ(ReadFile(target), "new output");
  EXPECT_EQ(Names(), (std::vector<std::string>{"in", "out"}));
}

TEST_F(FilesTest, AnOutputNotCommittedLeavesNothingBehind) {
  InputFile source;
  WriteFile(dir_ / "in", "");
  ASSERT_EQ(source.Open((dir_ / "in").string()), kNoError);
  WriteFile(dir_ / "out", "old output");
  {
    OutputFile output;
    ASSERT_EQ(output.Create((dir_ / "out").string(), source), kNoError);
    ASSERT_EQ(output.WriteAt(0, "new", 3), kNoError);
  }
  // The OutputFile above was destroyed uncommitted at the end of its block, so the target is
  // unchanged and its temporary file is gone.
  EXPECT_EQ(ReadFile(dir_ / "out"), "old output");
  EXPECT_EQ(Names(), (std::vector<std::string>{"in", "out"}));
}

TEST_F(FilesTest, OutputNamesThatCannotBeCreated) {
  InputFile source;
  WriteFile(dir_ / "in", "");
  ASSERT_EQ(source.Open((dir_ / "in").string()), kNoError);
  std::filesystem::create_directory(dir_.path() / "dir");
  struct Case {
    std::string name;
    IoError error;
  };
  // A directory cannot be replaced. A missing parent directory and the empty name both give path
  // not found.
  for (const Case& c : {Case{(dir_ / "dir").string(), kAccessDenied},
                        Case{(dir_ / "missing\\out").string(), kPathNotFound},
                        Case{"", kPathNotFound}}) {
    SCOPED_TRACE(c.name);
    OutputFile output;
    EXPECT_EQ(output.Create(c.name, source), c.error);
  }
  // Failed creations leave no temporary file.
  EXPECT_EQ(Names(), (std::vector<std::string>{"dir", "in"}));
}

// A target that the output could not replace when complete is refused when
// the output is created, and nothing is made.
TEST_F(FilesTest, TargetsRefusedBeforeAnyWork) {
  InputFile source;
  WriteFile(dir_ / "in", "input");
  ASSERT_EQ(source.Open((dir_ / "in").string()), kNoError);
  WriteFile(dir_ / "held", "old");
  // Another program reading the file, shared for reading only.
  const HANDLE holder = CreateFileA((dir_ / "held").string().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  struct Case {
    std::string name;
    IoError error;
  };
  for (const Case& c : {
           // The source cannot be its own target, even when spelled with trailing blanks or dots.
           // A file another handle shares for reading only cannot be replaced. Wildcard and pipe
           // characters give the raw Windows invalid-name code.
           Case{(dir_ / "in").string(), kAccessDenied},
           // The system takes these names without their trailing blanks and dots.
           Case{(dir_ / "in ").string(), kAccessDenied},
           Case{(dir_ / "in..").string(), kAccessDenied},
           Case{(dir_ / "held").string(), kAccessDenied},
           Case{(dir_ / "a*b").string(), IoError{ERROR_INVALID_NAME}},
           Case{(dir_ / "a|b").string(), IoError{ERROR_INVALID_NAME}},
       }) {
    SCOPED_TRACE(c.name);
    OutputFile output;
    EXPECT_EQ(output.Create(c.name, source), c.error);
  }
  CloseHandle(holder);
  // No refusal made a file or touched the source.
  EXPECT_EQ(Names(), (std::vector<std::string>{"held", "in"}));
  EXPECT_EQ(ReadFile(dir_ / "in"), "input");
}

// A program that holds the target open but lets others write and delete it
// does not keep the output from being created.
TEST_F(FilesTest, TargetHeldWithFullSharing) {
  InputFile source;
  WriteFile(dir_ / "in", "");
  ASSERT_EQ(source.Open((dir_ / "in").string()), kNoError);
  WriteFile(dir_ / "out", "old");
  const HANDLE holder = CreateFileA((dir_ / "out").string().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  OutputFile output;
  // Sharing write and delete lets creation go ahead; the output is destroyed uncommitted after the
  // holder is closed.
  EXPECT_EQ(output.Create((dir_ / "out").string(), source), kNoError);
  CloseHandle(holder);
}

TEST_F(FilesTest, NamesEndAtTheirFirstNul) {
  InputFile source;
  WriteFile(dir_ / "in", "");
  const ShortString in = (dir_ / "in").string();
  // "in" followed by a NUL and "x" opens "in": the bytes after the NUL are ignored.
  ASSERT_EQ(source.Open(in + std::string_view("\0x", 2)), kNoError);
  OutputFile output;
  const ShortString main_c = (dir_ / "main.c").string();
  // The trailing NUL is dropped from the target too, so Commit makes "main.c" and nothing else.
  ASSERT_EQ(output.Create(main_c + std::string_view("\0", 1), source), kNoError);
  ASSERT_EQ(output.Commit(), kNoError);
  EXPECT_EQ(Names(), (std::vector<std::string>{"in", "main.c"}));
}

}  // namespace
}  // namespace qelm::platform
