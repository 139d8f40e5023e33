// Names that the 255-character limit of names and search lists would cut: a
// cut name could name another file, so it is refused or passed over, never
// used.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

// In a current directory of `length` characters, the inputs a.txt and b.txt,
// and every cut form of "qelm.key" as a decoy: the key file beside the program
// is the one to use. The limit applies to the path as the system spells it,
// not to the program's form with "C:".
TEST_F(EndToEndTest, DeepCurrentDirectory) {
  WriteKeyFile("beside the program", bin_);
  const std::string key_lines =
      Lines({"Using secret key from file = " + (bin_ / "qelm.key").string(),
             "Initializing key, original key length = 18", "Trimmed by RC4, key length = 56"});
  struct Case {
    std::size_t length;
    int exit_code;
  };
  // 248: a.QELM just fits; 249: a.txt fits, a.QELM does not; 250: a.txt does
  // not; 255: the directory alone fills 255 characters.
  for (const Case& c : {Case{248, 0}, Case{249, 206}, Case{250, 206}, Case{255, 206}}) {
    SCOPED_TRACE(c.length);
    const fs::path deep = DirectoryOfLength(root_ / std::to_string(c.length), c.length);
    for (const std::string decoy : {"q", "qe", "qel", "qelm", "qelm.", "qelm.k", "qelm.ke"}) {
      WriteFile(deep / decoy, "decoy");
    }
    for (const std::string name : {"a", "b"}) {
      WriteFile(deep / (name + ".txt"), name);
      if (c.exit_code != 0) WriteFile(deep / (name + ".QELM"), "old output");
    }
    const std::vector<std::string> before = NamesIn(deep);
    for (const std::string name : {"a", "b"}) {
      RunOptions options = Options({name + ".txt"});
      options.directory = deep;
      const RunResult result = Execute(options);
      const std::string last_lines =
          c.exit_code == 0 ? "Scrambling: Output File = " + name + ".QELM\n"
                           : "Scrambling: \n" + kCorrection + "\n";
      EXPECT_EQ(result.output,
                Lines({kTitle, ""}) + key_lines + "Input File = " + name + ".txt\n" + last_lines);
      EXPECT_EQ(result.exit_code, c.exit_code);
    }
    if (c.exit_code == 0) {
      EXPECT_EQ(fs::file_size(deep / "a.QELM"), 24u);
      EXPECT_EQ(fs::file_size(deep / "b.QELM"), 24u);
      EXPECT_NE(ReadFile(deep / "a.QELM"), ReadFile(deep / "b.QELM"));
    } else {
      EXPECT_EQ(NamesIn(deep), before);
      EXPECT_EQ(ReadFile(deep / "a.QELM"), "old output");
    }
  }
}

// Full paths of 254 and 255 characters both ways: a.txt and a.QELM in a
// directory of 248 characters.
TEST_F(EndToEndTest, FullPathsOfTheFullLength) {
  WriteKeyFile("beside the program", bin_);
  const fs::path deep = DirectoryOfLength(root_ / "deep", 248);
  ASSERT_EQ((deep / "a.QELM").string().size(), 255u);
  const std::string content = RandomBytes(1000, 12);
  WriteFile(deep / "a.txt", content);
  RunOptions options = Options({"a.txt"});
  options.directory = deep;
  const RunResult encrypted = Execute(options);
  EXPECT_TRUE(encrypted.output.ends_with("Scrambling: Output File = a.QELM\n"))
      << encrypted.output;
  ASSERT_EQ(encrypted.exit_code, 0);
  fs::remove(deep / "a.txt");
  options.arguments = {(deep / "a.QELM").string()};
  const RunResult decrypted = Execute(options);
  EXPECT_TRUE(decrypted.output.ends_with("Decrypt: Output File = a.txt\n")) << decrypted.output;
  ASSERT_EQ(decrypted.exit_code, 0);
  EXPECT_EQ(ReadFile(deep / "a.txt"), content);
  EXPECT_EQ(NamesIn(deep), (std::vector<std::string>{"a.QELM", "a.txt"}));
}

// A key file in the current directory is found at a full path of 255
// characters and passed over at 256, where the one beside the program serves.
TEST_F(EndToEndTest, KeyFileAtTheFullLength) {
  WriteKeyFile("beside the program", bin_);
  for (const std::size_t length : {246u, 247u}) {
    SCOPED_TRACE(length);
    const fs::path deep = DirectoryOfLength(root_ / std::to_string(length), length);
    // Readable by others, so that the warning tells whether the whole path
    // reached the file's access check.
    WriteFile(deep / "qelm.key", "in the current directory");
    WriteFile(deep / "k.txt", "k");
    RunOptions options = Options({"k.txt"});
    options.directory = deep;
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0);
    const bool deep_key = length + 9 <= 255;
    const fs::path key_file = deep_key ? deep / "qelm.key" : bin_ / "qelm.key";
    EXPECT_TRUE(result.output.starts_with(
        Lines({kTitle, "", "Using secret key from file = " + key_file.string()})))
        << result.output;
    EXPECT_EQ(result.errors,
              deep_key ? "qelm: warning: " + key_file.string() +
                             ": other users may read or change this key file\n"
                       : "");
  }
}

// Cut to 255 characters, each argument names an existing file.
TEST_F(EndToEndTest, ArgumentTooLongForAName) {
  WriteKeyFile("key", work_);
  fs::create_directories(work_ / "s");
  for (const std::string& argument :
       {"s/" + std::string(252, 'a') + ".txt", "s/" + std::string(251, 'a') + ".QELM"}) {
    ASSERT_EQ(argument.size(), 258u);
    const std::string cut = argument.substr(0, 255);
    WriteFile(work_ / cut, "a shorter name");
    const RunResult result = Execute(Options({argument}));
    EXPECT_TRUE(result.output.ends_with("Input File = " + cut + "\nScrambling: \n" + kCorrection +
                                        "\n"))
        << result.output;
    EXPECT_EQ(result.exit_code, 206);
    EXPECT_EQ(OtherFiles({"qelm.key", "s"}), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(work_ / "s"), std::vector<std::string>{cut.substr(2)});
    fs::remove(work_ / cut);
  }
}

// The first search list is the program's directory, ";" and PATH, at most 255
// characters; the limit falls right after .../keydir.
TEST_F(EndToEndTest, PathEntryCutByTheLimit) {
  const fs::path keydir = root_ / "keydir";
  fs::create_directories(keydir);
  WriteKeyFile("cut entry", keydir);
  WriteFile(work_ / "p.txt", "p");
  const std::size_t list_start = 2 + bin_.string().size() + 2;
  std::string filler(255 - list_start - 1 - keydir.string().size(), 'f');
  filler[0] = '/';
  struct Case {
    std::string path;
    bool key_used;
  };
  for (const Case& c : {
           Case{filler + ":" + keydir.string(), true},
           Case{filler + ":" + keydir.string() + ":" + path_dir_.string(), true},
           Case{filler + ":" + keydir.string() + "ectory_real", false},
           Case{filler + "f:" + keydir.string(), false},
       }) {
    SCOPED_TRACE(c.path);
    RunOptions options = Options({"p.txt"});
    options.environment["PATH"] = c.path;
    options.input = "typed\n";
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0);
    const std::string key_line = "Using secret key from file = " + (keydir / "qelm.key").string();
    EXPECT_EQ(result.output.find(key_line) != std::string::npos, c.key_used) << result.output;
    EXPECT_EQ(result.output.find(kPrompt) != std::string::npos, !c.key_used);
  }
}

}  // namespace
}  // namespace qelm::testing
