// The built program run as a user runs it, in a directory of its own: its
// transcript, exit code and the files it leaves.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"
#include "tests/hex.h"
#include "tests/known_answers.h"
#include "tests/posix_fixtures.h"

namespace qelm::testing {
namespace {

using namespace std::string_literals;

// With no argument or with two, the program prints the title, a blank line and the usage, exits
// with 1 and leaves work/ holding only the file a.
TEST_F(EndToEndTest, UsageForAnythingButOneArgument) {
  const std::string usage = Lines({kTitle, ""}) + kUsage;
  WriteFile(work_ / "a", "a");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    SCOPED_TRACE(arguments.size());
    const RunResult result = Execute(Options(arguments));
    EXPECT_EQ(result.output, usage);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(OtherFiles({"a"}), std::vector<std::string>{});
  }
}

TEST_F(TerminalTest, TitleLineFitsTheTerminal) {
  struct Case {
    int columns;
    std::size_t length;
  };
  // The title is cut to two columns less than the terminal's width, but never below 45 characters:
  // 70 columns give 68 characters, 47 give 45, and 30 still give 45.
  for (const Case& c : {Case{120, 78}, Case{80, 78}, Case{70, 68}, Case{47, 45}, Case{30, 45}}) {
    SCOPED_TRACE(c.columns);
    RunOptions options = Options({});
    options.terminal_columns = c.columns;
    const RunResult result = Execute(options);
    // On a terminal every line ends with "\r\n", so the title is the text before the first one.
    const std::string title = result.output.substr(0, result.output.find("\r\n"));
    EXPECT_EQ(title, kTitle.substr(0, c.length));
    EXPECT_EQ(result.exit_code, 1);
  }
}

TEST_F(EndToEndTest, EncryptionTranscriptWithKeyFile) {
  // Only the key file's first line is the key: "twenty-three characters" is the 23 characters the
  // transcript reports.
  WriteKeyFile("twenty-three characters\nsecond line", work_);
  WriteFile(work_ / "report.doc", "the report");
  const RunResult result = Execute(Options({"report.doc"}));
  EXPECT_EQ(result.output,
            Lines({kTitle, "", "Using secret key from file = " + (work_ / "qelm.key").string(),
                   "Initializing key, original key length = 23",
                   "Trimmed by RC4, key length = 56", "Input File = report.doc",
                   "Scrambling: Output File = report.QELM"}));
  EXPECT_EQ(result.exit_code, 0);
  // The ten-byte content fills two 8-byte blocks, (10 / 8 + 1) * 8 = 16 bytes, and the trailer
  // adds 16 more.
  EXPECT_EQ(fs::file_size(work_ / "report.QELM"), 16u + 16u);
}

TEST_F(EndToEndTest, DecryptionTranscriptWithTypedPassPhrase) {
  const std::string content = RandomBytes(1000, 1);
  WriteFile(work_ / "report.doc", content);
  // The same pass phrase encrypts and decrypts; "hello world" is the 11 characters the decryption
  // transcript reports.
  ASSERT_EQ(Qelm("report.doc", "hello world").exit_code, 0);
  fs::remove(work_ / "report.doc");

  const RunResult result = Qelm("report.QELM", "hello world");
  EXPECT_EQ(result.output, TypedTranscript(11, "report.QELM", "Decrypt: ", "report.doc"));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "report.doc"), content);
}

// The known answer's blocks, then the trailer: the IV, the format version 15,
// the extension "txt" and the length 14.
TEST_F(EndToEndTest, DecryptsTheKnownAnswer) {
  // The length field is little-endian, so 0e 00 00 00 is 14: two blocks hold the 14 bytes and two
  // pad bytes, (14 / 8 + 1) * 8 = 16.
  const std::string trailer = FromHex("0001020304050607" "0f" "747874" "0e000000");
  WriteFile(work_ / "x.QELM", FromHex(kKnownCiphertextHex) + trailer);
  // Qelm types the default pass phrase "secret", which accounts for the key length of 6.
  const RunResult result = Qelm("x.QELM");
  EXPECT_EQ(result.output, TypedTranscript(6, "x.QELM", "Decrypt: ", "x.txt"));
  // Without the two pad bytes.
  EXPECT_EQ(ReadFile(work_ / "x.txt"), kKnownPlaintext.substr(0, 14));
}

TEST_F(EndToEndTest, RoundTripsByteForByte) {
  WriteKeyFile("round trip key", work_);
  std::vector<std::size_t> lengths;
  // Lengths 0 to 9 give every pad count around the first block, and 45041 to 45057 straddle the
  // first 45056-byte chunk.
  for (std::size_t length = 0; length <= 9; ++length) lengths.push_back(length);
  for (std::size_t length = 45041; length <= 45057; ++length) lengths.push_back(length);
  for (std::size_t length : {90112, 100000, 3 * 1024 * 1024 + 13}) lengths.push_back(length);
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::string content = RandomBytes(length, static_cast<unsigned>(length));
    WriteFile(work_ / "data.bin", content);
    ASSERT_EQ(Execute(Options({"data.bin"})).exit_code, 0);
    fs::remove(work_ / "data.bin");

    const std::string encrypted = ReadFile(work_ / "data.QELM");
    const std::size_t tail = length % 45056;
    // Only the tail after whole chunks is padded, to the next multiple of 8 and always by at least
    // one byte: 45057 has a tail of 1 and a body of 45056 + 8 = 45064, while 90112 has no tail and
    // no pad.
    const std::size_t body = length - tail + (tail == 0 ? 0 : (tail / 8 + 1) * 8);
    ASSERT_EQ(encrypted.size(), body + 16);
    const std::string trailer = encrypted.substr(body);
    // Trailer bytes 8 to 11 are the format version 15 followed by the three extension bytes.
    EXPECT_EQ(trailer.substr(8, 4), "\x0f" "bin");
    // Trailer bytes 12 to 15 are the stored length, lowest byte first.
    const auto stored_length = static_cast<std::uint32_t>(
        static_cast<unsigned char>(trailer[12]) | static_cast<unsigned char>(trailer[13]) << 8 |
        static_cast<unsigned char>(trailer[14]) << 16 |
        static_cast<unsigned char>(trailer[15]) << 24);
    EXPECT_EQ(stored_length, length);

    ASSERT_EQ(Execute(Options({"data.QELM"})).exit_code, 0);
    EXPECT_EQ(ReadFile(work_ / "data.bin"), content);
    fs::remove(work_ / "data.QELM");
  }
}

// Pad bytes repeat the IV, so a wrong key is refused (check_bytes_test.cc
// tries every pad count). A length that is a multiple of 45056 has none:
// nothing checks the key there, and a wrong one restores garbage of the right
// length.
TEST_F(EndToEndTest, WrongKeyIsRefusedUnlessTheLengthLeavesNoPadBytes) {
  // 0, 45056 and 90112 are multiples of 45056 and have no pad bytes; 50000 has a tail of 4944 and
  // so eight pad bytes.
  for (const std::size_t length : {0, 45056, 50000, 90112}) {
    SCOPED_TRACE(length);
    const std::string content = RandomBytes(length, 8);
    WriteFile(work_ / "w.bin", content);
    ASSERT_EQ(Qelm("w.bin", "right key").exit_code, 0);
    fs::remove(work_ / "w.bin");
    const RunResult result = Qelm("w.QELM", "wrong key");
    if (length % 45056 != 0) {
      EXPECT_TRUE(result.output.ends_with(
          "Decrypt: Wrong key or damaged file: the check bytes do not match.\n"));
      EXPECT_EQ(result.exit_code, 86);
      EXPECT_EQ(OtherFiles({"w.QELM"}), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(result.exit_code, 0);
    const std::string restored = ReadFile(work_ / "w.bin");
    EXPECT_EQ(restored.size(), content.size());
    // An empty file restores an empty file, which equals the content, so only longer lengths can
    // show garbage.
    if (length > 0) {
      EXPECT_NE(restored, content);
    }
  }
}

TEST_F(EndToEndTest, StoresTheExtensionAndRestoresTheName) {
  WriteKeyFile("names", work_);
  fs::create_directories(root_ / "elsewhere");
  struct Case {
    std::string input;
    std::string encrypted;
    std::string field;
    std::string restored;
  };
  for (const Case& c : {
           // The extension field holds at most three characters, filled with blanks: "html" is
           // stored as "htm" and comes back as index.htm, and a name without a dot stores three
           // blanks.
           Case{"report.txt", "report.QELM", "txt", "report.txt"},
           Case{"main.c", "main.QELM", "c  ", "main.c"},
           Case{"index.html", "index.QELM", "htm", "index.htm"},
           Case{"README", "README.QELM", "   ", "README"},
           Case{"archive.tar.gz", "archive.tar.QELM", "gz ", "archive.tar.gz"},
           Case{"../elsewhere/notes.txt", "notes.QELM", "txt", "notes.txt"},
       }) {
    SCOPED_TRACE(c.input);
    const fs::path input = work_ / c.input;
    WriteFile(input, c.input);
    RunResult result = Execute(Options({c.input}));
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.output.ends_with("Scrambling: Output File = " + c.encrypted + "\n"));
    const std::string encrypted = ReadFile(work_ / c.encrypted);
    // Seven bytes from the end is where the three extension bytes begin, just before the four
    // length bytes.
    EXPECT_EQ(encrypted.substr(encrypted.size() - 7, 3), c.field);
    fs::remove(input);

    result = Execute(Options({c.encrypted}));
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.output.ends_with("Decrypt: Output File = " + c.restored + "\n"));
    EXPECT_EQ(ReadFile(work_ / c.restored), c.input);
    fs::remove(work_ / c.restored);
    fs::remove(work_ / c.encrypted);
  }
}

TEST_F(EndToEndTest, DirectionFollowsTheLastExtension) {
  WriteKeyFile("direction", work_);
  WriteFile(work_ / "a.txt", "a");
  ASSERT_EQ(Execute(Options({"a.txt"})).exit_code, 0);
  // A directory named d.QELM lets d.QELM/plain exist, so an earlier path part that ends in .QELM
  // can be checked.
  fs::create_directories(work_ / "d.QELM");
  struct Case {
    std::string input;
    std::string direction;
  };
  for (const Case& c : {
           // Every case is a copy of the encrypted a.QELM; only a last extension of QELM, in any
           // letter case, decrypts, and every other name encrypts the copy again.
           Case{"a.qelm", "Decrypt: "},
           Case{"a.Qelm", "Decrypt: "},
           Case{"a.QELM.bak", "Scrambling: "},
           Case{"a.QELM ", "Scrambling: "},
           Case{"aQELM", "Scrambling: "},
           Case{"d.QELM/plain", "Scrambling: "},
       }) {
    SCOPED_TRACE(c.input);
    fs::copy_file(work_ / "a.QELM", work_ / c.input, fs::copy_options::overwrite_existing);
    const RunResult result = Execute(Options({c.input}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("\n" + c.direction + "Output File = "), std::string::npos);
  }
}

TEST_F(FailingRunTest, WrongVersion) {
  const std::string sample = EncryptedSample();
  struct Case {
    unsigned char version;
    std::string shown;
  };
  for (const Case& c : {Case{1, "1.3"}, Case{0, "???"}, Case{2, "???"}, Case{14, "???"}}) {
    SCOPED_TRACE(int{c.version});
    std::string file = sample;
    // Eight bytes from the end is the version byte, right after the trailer's eight IV bytes.
    file[file.size() - 8] = static_cast<char>(c.version);
    WriteFile(work_ / "v.QELM", file);
    const RunResult result = RunFailing("v.QELM", "v.txt");
    EXPECT_TRUE(result.output.ends_with(
        kKeyLines + "Input File = v.QELM\n"
                    "Decrypt: Wrong version. File was Encrypted with version " + c.shown + "\n"));
    EXPECT_EQ(result.exit_code, 254);
    ExpectNothingWritten({"v.QELM"}, "v.txt");
  }
}

TEST_F(FailingRunTest, DamagedFiles) {
  const std::string sample = EncryptedSample();
  std::string negative = sample;
  // All ones read as a stored length of -1.
  negative.replace(negative.size() - 4, 4, "\xff\xff\xff\xff");
  std::string longer = sample;
  // The 100-byte sample has a body of 104 bytes; a low length byte of 0x70 claims 112 bytes, which
  // would need a body of 120.
  longer.replace(longer.size() - 4, 1, "\x70");
  std::string only_trailer = sample.substr(sample.size() - 16);
  // Byte 12 is the low length byte: with it set to 1 the trailer alone claims one byte, which
  // would need an 8-byte body.
  only_trailer[12] = 1;
  for (const std::string& file : {
           // An empty file and a 15-byte file are both shorter than the 16-byte trailer.
           sample.substr(0, 0), sample.substr(sample.size() - 15), negative, longer,
           sample.substr(0, 8) + sample.substr(sample.size() - 16), "x" + sample, only_trailer}) {
    SCOPED_TRACE(file.size());
    WriteFile(work_ / "d.QELM", file);
    const RunResult result = RunFailing("d.QELM", "d.txt");
    EXPECT_TRUE(result.output.ends_with(
        "Input File = d.QELM\nDecrypt: Damaged file: size does not match the stored length.\n"));
    EXPECT_EQ(result.exit_code, 254);
    ExpectNothingWritten({"d.QELM"}, "d.txt");
  }
}

TEST_F(FailingRunTest, InputsThatCannotBeRead) {
  fs::create_directories(work_ / "folder.txt");
  WriteFile(work_ / "plain", "a file, not a directory");
  ASSERT_EQ(mkfifo((work_ / "pipe.txt").c_str(), 0644), 0);
  // The link points to its own name, so opening it never reaches a file.
  fs::create_symlink("loop.txt", work_ / "loop.txt");
  MakeSocket(work_ / "socket.txt");
  struct Case {
    std::string input;
    std::string output;
    int exit_code;
  };
  for (const Case& c : {
           Case{"missing.txt", "missing.QELM", 2},
           Case{"no/such/dir.txt", "dir.QELM", 3},
           Case{"plain/x.txt", "x.QELM", 3},
           Case{"loop.txt", "loop.QELM", 3},
           Case{"folder.txt", "folder.QELM", 5},
           Case{"pipe.txt", "pipe.QELM", 5},
           Case{"socket.txt", "socket.QELM", 5},
           Case{"/dev/null", "null.QELM", 5},
           Case{"/dev/tty", "tty.QELM", 5},
           Case{"missing.QELM", "missing.txt", 2},
           Case{"no/such/dir.QELM", "dir.txt", 3},
           Case{std::string(250, 'n') + ".txt", std::string(250, 'n') + ".QELM", 206},
       }) {
    SCOPED_TRACE(c.input);
    const RunResult result = RunFailing(c.input, c.output);
    // A run that cannot open its input names no output file and ends with the correction line.
    EXPECT_TRUE(result.output.ends_with("Input File = " + c.input + "\n" +
                                        (c.input.ends_with(".QELM") ? "Decrypt: " : "Scrambling: ") +
                                        "\n" + kCorrection + "\n"));
    EXPECT_EQ(result.exit_code, c.exit_code);
    // The inputs made above are listed so that they don't count as files the run left behind.
    ExpectNothingWritten({"folder.txt", "pipe.txt", "plain", "loop.txt", "socket.txt"}, c.output);
  }
}

TEST_F(FailingRunTest, InputTooLargeForTheFormat) {
  {
    // The stream is closed at the end of the braces, which leaves an empty file; resize_file then
    // extends it to 2^31 bytes without writing them.
    std::ofstream sparse(work_ / "huge.bin");
  }
  fs::resize_file(work_ / "huge.bin", std::uintmax_t{1} << 31);
  // 2^31 is one byte more than 2147483647, the largest value of the trailer's signed 32-bit
  // length.
  const RunResult result = RunFailing("huge.bin", "huge.QELM");
  EXPECT_TRUE(result.output.ends_with(
      "Scrambling: File too large: at most 2147483647 bytes can be encrypted.\n"));
  EXPECT_EQ(result.exit_code, 223);
  ExpectNothingWritten({"huge.bin"}, "huge.QELM");
}

// Files whose size is not what reading them gives: /proc reports 0 for what
// holds text, /sys a page for what holds a line.
TEST_F(FailingRunTest, InputThatChangesWhileRead) {
  std::string missing;
  // Neither file is in work/, so the check that nothing was written covers only the output's name.
  for (const std::string input : {"/proc/self/status", "/sys/devices/system/cpu/online"}) {
    SCOPED_TRACE(input);
    if (!fs::exists(input)) {
      missing += " " + input;
      continue;
    }
    const std::string output = fs::path(input).stem().string() + ".QELM";
    const RunResult result = RunFailing(input, output);
    EXPECT_TRUE(result.output.ends_with("Scrambling: \n\nInput file changed while reading.\n"));
    EXPECT_EQ(result.exit_code, 101);
    ExpectNothingWritten({}, output);
  }
  // The skip comes after the loop, so a file that exists is still checked when the other one is
  // missing.
  if (!missing.empty()) GTEST_SKIP() << "not on this machine:" << missing;
}

TEST_F(FailingRunTest, EmptyPassPhraseOpensNothing) {
  // Without a key file, the pass phrase is read from standard input.
  fs::remove(work_ / "qelm.key");
  for (const std::optional<std::string>& input : {std::optional<std::string>("\n"),
                                                  std::optional<std::string>("\r\n"),
                                                  std::optional<std::string>()}) {
    RunOptions options = Options({"missing.txt"});
    options.input = input;
    WriteFile(work_ / "missing.QELM", "old output");
    const RunResult result = Execute(options);
    // The input does not exist, yet the transcript ends at the empty pass phrase: the key is asked
    // for before the input is opened.
    EXPECT_EQ(result.output, Lines({kTitle, "", kPrompt, "", "Empty pass phrase: nothing done."}));
    EXPECT_EQ(result.exit_code, 1);
    ExpectNothingWritten({}, "missing.QELM");
  }
}

TEST_F(FailingRunTest, UnwritableCurrentDirectory) {
  RunOptions options = Options({"plain.txt"});
  // Root writes anywhere: run as nobody then.
  options.as_nobody = geteuid() == 0;
  if (const auto why = options.as_nobody ? WhyNobodyCannotRunIn(work_) : std::nullopt) {
    GTEST_SKIP() << *why;
  }
  // As nobody the program could not read root's private key file, so nobody is made its owner.
  if (options.as_nobody) GiveKeyFileToNobody();
  WriteFile(work_ / "plain.txt", "plain");
  WriteFile(work_ / "plain.QELM", "old output");
  fs::permissions(work_, fs::perms(0555));
  const RunResult result = Execute(options);
  // The directory is writable again before any check, so that the checks can remove files and the
  // temporary directory can be cleaned up.
  fs::permissions(work_, fs::perms(0755));
  EXPECT_TRUE(result.output.ends_with("Scrambling: \n" + kCorrection + "\n"));
  EXPECT_EQ(result.exit_code, 5);
  ExpectNothingWritten({"plain.txt"}, "plain.QELM");
}

TEST_F(FailingRunTest, OutputNameTakenByADirectory) {
  WriteFile(work_ / "plain.txt", "plain");
  fs::create_directories(work_ / "plain.QELM");
  const RunResult result = Execute(Options({"plain.txt"}));
  EXPECT_TRUE(result.output.ends_with("Scrambling: \n" + kCorrection + "\n"));
  EXPECT_EQ(result.exit_code, 5);
  // The directory keeps its name and nothing is written under another name.
  EXPECT_TRUE(fs::is_directory(work_ / "plain.QELM"));
  EXPECT_EQ(OtherFiles({"plain.txt", "plain.QELM", "qelm.key"}), std::vector<std::string>{});
}

TEST_F(FailingRunTest, InterruptedRuns) {
  // 64 MiB keeps the run busy writing long enough for the signal to arrive in the middle of it.
  WriteFile(work_ / "big.bin", RandomBytes(64 * 1024 * 1024, 4));
  for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXFSZ}) {
    SCOPED_TRACE(signal_number);
    RunOptions options = Options({"big.bin"});
    // Interrupt once the output is being written.
    const auto interrupt = [&](pid_t pid, int) {
      WaitForOutput(pid, "big.bin");
      kill(pid, signal_number);
    };
    options.steps = {{"Scrambling: ", interrupt}};
    WriteFile(work_ / "big.QELM", "old output");
    const RunResult result = Execute(options);
    EXPECT_EQ(result.steps_taken, 1u);
    // The run ends by the signal it received, not by an exit code.
    EXPECT_EQ(result.signal, signal_number);
    ExpectNothingWritten({"big.bin"}, "big.QELM");
  }
}

TEST_F(EndToEndTest, RestoredNamesStayInTheCurrentDirectory) {
  WriteKeyFile("names", work_);
  fs::create_directories(root_ / "x");
  WriteFile(work_ / "e.txt", "content");
  ASSERT_EQ(Execute(Options({"e.txt"})).exit_code, 0);
  const std::string encrypted = ReadFile(work_ / "e.QELM");
  struct Case {
    std::string field;
    std::string restored;
  };
  for (const Case& c : {
           // Each '/' in the field becomes '_', so "/x/" gives e._x_, and root_/x stays empty.
           Case{"/x/", "e._x_"},
           Case{"\\..", "e._"},
           Case{"/..", "e._"},
           Case{"c \0"s, "e.c"},
           Case{"\0tx"s, "e"},
       }) {
    SCOPED_TRACE(c.restored);
    std::string crafted = encrypted;
    // The check bytes repeat the IV, not the extension, so a changed extension field still
    // decrypts.
    crafted.replace(crafted.size() - 7, 3, c.field);
    WriteFile(work_ / "e.QELM", crafted);
    ASSERT_EQ(Execute(Options({"e.QELM"})).exit_code, 0);
    EXPECT_EQ(ReadFile(work_ / c.restored), "content");
    fs::remove(work_ / c.restored);
    EXPECT_EQ(OtherFiles({"e.txt", "e.QELM", "qelm.key"}), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(root_ / "x"));
  }
}

TEST_F(EndToEndTest, ReplacesLinksInsteadOfWritingThroughThem) {
  WriteKeyFile("links", work_);
  WriteFile(work_ / "a.txt", "new");
  WriteFile(root_ / "target", "target");
  // An existing symbolic link at the output's name is replaced by a regular file, and the file it
  // pointed to keeps its content.
  fs::create_symlink(root_ / "target", work_ / "a.QELM");
  ASSERT_EQ(Execute(Options({"a.txt"})).exit_code, 0);
  EXPECT_FALSE(fs::is_symlink(work_ / "a.QELM"));
  EXPECT_EQ(ReadFile(root_ / "target"), "target");

  // Moving a.txt aside frees its name for a hard link to target.
  fs::rename(work_ / "a.txt", root_ / "a.txt.kept");
  fs::create_hard_link(root_ / "target", work_ / "a.txt");
  ASSERT_EQ(Execute(Options({"a.QELM"})).exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "a.txt"), "new");
  EXPECT_EQ(ReadFile(root_ / "target"), "target");
}

// Both ways: the encrypted file takes the input's permissions, and the
// restored file those of the encrypted one.
TEST_F(EndToEndTest, OutputHasTheInputsPermissionsNoWiderThanANewFile) {
  WriteKeyFile("modes", work_);
  WriteFile(work_ / "m.txt", "m");
  struct Case {
    mode_t input, mask, output;
  };
  // The output's mode is the input's mode with the umask removed and no execute bits: 0755 with
  // 022 gives 0644, and 0666 with 027 gives 0640.
  for (const Case& c : {Case{0600, 022, 0600}, Case{0644, 022, 0644}, Case{0644, 077, 0600},
                        Case{0666, 027, 0640}, Case{0755, 022, 0644}, Case{0440, 002, 0440}}) {
    SCOPED_TRACE(c.input);
    fs::permissions(work_ / "m.txt", fs::perms(c.input));
    // m.QELM takes m.txt's mode, and the restored m.txt takes it back from m.QELM, so both
    // directions must yield the same mode.
    for (const std::string input : {"m.txt", "m.QELM"}) {
      RunOptions options = Options({input});
      options.umask = c.mask;
      ASSERT_EQ(Execute(options).exit_code, 0);
      const std::string output = input == "m.txt" ? "m.QELM" : "m.txt";
      EXPECT_EQ(static_cast<mode_t>(fs::status(work_ / output).permissions()), c.output) << output;
    }
  }
}

TEST_F(EndToEndTest, KeyFileSearchOrder) {
  WriteFile(work_ / "k.txt", "k");
  const std::string bin_key = (bin_ / "qelm.key").string();
  fs::create_directories(root_ / "path2");
  auto used_key = [&](const std::string& path) {
    RunOptions options = Options({"k.txt"});
    options.environment["PATH"] = path;
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0);
    const std::string marker = "Using secret key from file = ";
    const std::size_t at = result.output.find(marker);
    // A run without a key file prints no such line.
    if (at == std::string::npos) return std::string("none");
    return result.output.substr(at + marker.size(),
                                result.output.find('\n', at) - at - marker.size());
  };
  // Key files are added from the last place searched to the first: PATH's later directory, then
  // its earlier one, then beside the program, then the current directory, and each new one must
  // win.
  const std::string path = path_dir_.string() + ":" + (root_ / "path2").string();
  WriteKeyFile("path2", root_ / "path2");
  EXPECT_EQ(used_key(path), (root_ / "path2/qelm.key").string());
  WriteKeyFile("path", path_dir_);
  EXPECT_EQ(used_key(path), (path_dir_ / "qelm.key").string());
  WriteKeyFile("beside the program", bin_);
  EXPECT_EQ(used_key(path), bin_key);
  WriteKeyFile("here", work_);
  EXPECT_EQ(used_key(path), (work_ / "qelm.key").string());
}

TEST_F(EndToEndTest, KeyFileIsNamedAfterTheProgram) {
  WriteKeyFile("qelm's key", work_);
  WriteFile(work_ / "crypt.key", "crypt's key");
  WriteFile(work_ / "r.txt", "r");
  RunOptions options = Options({"r.txt"});
  // Installed as crypt, the program reads crypt.key and ignores qelm.key; "crypt's key" is 11
  // characters.
  options.program = InstallProgram(bin_, "crypt");
  const RunResult result = Execute(options);
  EXPECT_NE(result.output.find("Using secret key from file = " + (work_ / "crypt.key").string() +
                               "\nInitializing key, original key length = 11\n"),
            std::string::npos);
}

TEST_F(EndToEndTest, KeyFileFirstLine) {
  // Leading and trailing blanks and the tab belong to the key: 18 characters.
  const std::string secret = "  key with blanks\t";
  WriteFile(work_ / "data.txt", RandomBytes(5000, 5));
  WriteKeyFile(secret + "\n", work_);
  ASSERT_EQ(Execute(Options({"data.txt"})).exit_code, 0);
  fs::rename(work_ / "data.txt", root_ / "data.txt");
  // The first line ends at "\r\n", at a lone "\r" or at the end of the file, and each decrypts
  // what the key with "\n" encrypted.
  for (const std::string& content : {secret + "\r\nrest", secret + "\rrest", secret}) {
    WriteKeyFile(content, work_);
    const RunResult result = Execute(Options({"data.QELM"}));
    EXPECT_NE(result.output.find("original key length = 18\n"), std::string::npos);
    EXPECT_EQ(ReadFile(work_ / "data.txt"), ReadFile(root_ / "data.txt"));
    fs::remove(work_ / "data.txt");
  }
  // A first line of 300 characters is kept at 255.
  WriteKeyFile(std::string(300, 'k') + "\n", work_);
  EXPECT_NE(Execute(Options({"data.QELM"})).output.find("original key length = 255\n"),
            std::string::npos);
}

TEST_F(EndToEndTest, UnusableKeyFileLeadsToThePrompt) {
  WriteFile(work_ / "u.txt", "u");
  const std::string using_line = "Using secret key from file = " + (work_ / "qelm.key").string();
  // An empty key file, one whose first line is empty, and a directory of that name are each
  // announced and then passed over for the prompt.
  for (const std::string kind : {"empty", "line end first", "directory"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(work_ / "qelm.key");
    if (kind == "directory") {
      fs::create_directories(work_ / "qelm.key");
    } else {
      WriteKeyFile(kind == "empty" ? "" : "\nsecond line", work_);
    }
    // "typed" is the 5-character key the transcript reports.
    const RunResult result = Qelm("u.txt", "typed");
    EXPECT_EQ(result.output.substr(0, result.output.find("Input File")),
              Lines({kTitle, "", using_line, kPrompt, "",
                     "Initializing key, original key length = 5",
                     "Trimmed by RC4, key length = 56"}));
    EXPECT_EQ(result.exit_code, 0);
  }
}

TEST_F(TerminalTest, PassPhraseTypedOnTheTerminalIsNotShown) {
  const std::string content = RandomBytes(777, 6);
  WriteFile(work_ / "t.txt", content);
  const std::string phrase = "Zq7-typed-phrase";
  RunOptions options = Options({"t.txt"});
  options.terminal_columns = 80;
  // On a terminal, encryption asks for the pass phrase twice; each answer ends with "\r", as the
  // Enter key sends in raw mode.
  options.steps = {TypeAfter(kPrompt + "\r\n", phrase + "\r"),
                   TypeAfter(kRepeatPrompt + "\r\n", phrase + "\r")};
  const RunResult result = Execute(options);
  EXPECT_EQ(result.steps_taken, 2u);
  EXPECT_EQ(result.exit_code, 0);
  // Echo is off while the phrase is typed, so no part of it reaches the output.
  EXPECT_EQ(result.output.find("Zq7"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(kPrompt + "\r\n\r\n" + kRepeatPrompt +
                               "\r\n\r\nInitializing key, original key length = 16"),
            std::string::npos);

  fs::remove(work_ / "t.txt");
  // Decryption with the piped phrase gives back the content, so the typed phrase was read in full.
  ASSERT_EQ(Qelm("t.QELM", phrase).exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "t.txt"), content);
}

TEST_F(TerminalTest, PipedPassPhraseIsTakenAlsoFromATerminal) {
  WriteFile(work_ / "t.txt", "t");
  RunOptions options = Options({"t.txt"});
  options.terminal_columns = 80;
  // A pass phrase given on standard input is taken even on a terminal, with no second prompt;
  // "piped phrase" is 12 characters.
  options.input = "piped phrase\n";
  const RunResult result = Execute(options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.output.find(kPrompt + "\r\n\r\nInitializing key, original key length = 12"),
            std::string::npos);
}

TEST_F(TerminalTest, TypedPassPhraseKeepsAt254Characters) {
  WriteFile(work_ / "t.txt", "t");
  RunOptions options = Options({"t.txt"});
  options.terminal_columns = 80;
  // Both prompts get the same 300 characters, so that they match; only 254 of them are kept.
  const std::string typed = std::string(300, 'p') + "\r";
  options.steps = {TypeAfter(kPrompt + "\r\n", typed), TypeAfter(kRepeatPrompt + "\r\n", typed)};
  EXPECT_NE(Execute(options).output.find("original key length = 254\r\n"), std::string::npos);
}

TEST_F(TerminalTest, InterruptAtThePromptRestoresTheTerminal) {
  WriteFile(work_ / "t.txt", "t");
  RunOptions options = Options({"t.txt"});
  options.terminal_columns = 80;
  // "\x03" is Ctrl-C, which in raw mode reaches the program as a character, not as a signal from
  // the terminal.
  options.steps = {TypeAfter(kPrompt + "\r\n", "\x03")};
  // The prompt is read in raw mode; every setting it changes comes back.
  termios settings = {};
  // The settings are read once the program has gone, from the terminal it ran on.
  options.after_exit = [&](int terminal) { ASSERT_EQ(tcgetattr(terminal, &settings), 0); };
  const RunResult result = Execute(options);
  EXPECT_EQ(result.signal, SIGINT);
  constexpr tcflag_t kLocalModes = ECHO | ICANON | ISIG | IEXTEN;
  EXPECT_EQ(settings.c_lflag & kLocalModes, kLocalModes);
  EXPECT_EQ(settings.c_iflag & (IXON | ICRNL), tcflag_t{IXON | ICRNL});
  // The run ends at the prompt, before any output file is opened.
  EXPECT_EQ(OtherFiles({"t.txt"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace qelm::testing
