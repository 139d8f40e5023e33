// The percentage a large file shows on a terminal while it is worked on: the
// transcript with its erasures applied is the one without it, and a console
// that is not a terminal never gets it.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"
#include "tests/terminal_text.h"

namespace qelm::testing {
namespace {

// 64 MiB; the cases below sit just at and just past this size.
constexpr std::uintmax_t kLargeFile = std::uintmax_t{64} << 20;

class ProgressTest : public EndToEndTest {
 protected:
  ProgressTest() { WriteKeyFile("progress", work_); }

  // The transcript of a run without the percentage, with the terminal's line
  // ends.
  std::string Transcript(const std::string& input, const std::string& direction,
                         const std::string& output) const {
    std::string text =
        Lines({kTitle, "", "Using secret key from file = " + (work_ / "qelm.key").string(),
               "Initializing key, original key length = 8", "Trimmed by RC4, key length = 56",
               "Input File = " + input, direction + "Output File = " + output});
    std::string with_returns;
    // Each newline becomes a carriage return and a newline, so "a\nb" turns into "a\r\nb",
    // matching what the terminal sends back.
    for (const char c : text) with_returns += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return with_returns;
  }

  RunResult OnTerminal(const std::string& input) const {
    RunOptions options = Options({input});
    options.terminal_columns = 80;
    return Execute(options);
  }
};

TEST_F(ProgressTest, LargeFilesShowItOnATerminalAndLeaveNoTrace) {
  struct Case {
    std::uintmax_t size;  // of the plaintext; its encrypted file is 24, 24 and 23 bytes longer
    bool shown_encrypting, shown_decrypting;
  };
  // The percentage appears only for an input larger than kLargeFile: plaintext kLargeFile - 24
  // encrypts to exactly kLargeFile, shown in neither run; plaintext kLargeFile encrypts to
  // kLargeFile + 24, shown only when decrypting; kLargeFile + 1 exceeds it both ways.
  for (const Case& c : {Case{kLargeFile - 24, false, false}, Case{kLargeFile, false, true},
                        Case{kLargeFile + 1, true, true}}) {
    SCOPED_TRACE(c.size);
    WriteFile(work_ / "large.bin", "");
    // Extends the empty file with zero bytes without writing them one by one.
    fs::resize_file(work_ / "large.bin", c.size);
    const RunResult encrypted = OnTerminal("large.bin");
    ASSERT_EQ(encrypted.exit_code, 0);
    // The plaintext is removed so decryption must recreate it, which the size check below
    // confirms.
    fs::remove(work_ / "large.bin");
    const RunResult decrypted = OnTerminal("large.QELM");
    ASSERT_EQ(decrypted.exit_code, 0);
    EXPECT_EQ(fs::file_size(work_ / "large.bin"), c.size);

    struct Run {
      const RunResult& result;
      bool shown;
      std::string expected;
    };
    for (const Run& run :
         {Run{encrypted, c.shown_encrypting, Transcript("large.bin", "Scrambling: ", "large.QELM")},
          Run{decrypted, c.shown_decrypting, Transcript("large.QELM", "Decrypt: ", "large.bin")}}) {
      const std::string& shown = run.result.output;
      const std::string& expected = run.expected;
      // A run that shows the 0% mark must also erase it with backspaces, and one that does not
      // show it has neither.
      EXPECT_EQ(shown.find(" 0%") != std::string::npos, run.shown) << shown;
      EXPECT_EQ(shown.find('\b') != std::string::npos, run.shown);
      EXPECT_EQ(ApplyErasures(shown), expected);
      EXPECT_EQ(Screen(shown), Screen(expected));
    }
    // Both files are removed because the next case recreates large.bin from empty.
    fs::remove(work_ / "large.QELM");
    fs::remove(work_ / "large.bin");
  }
}

TEST_F(ProgressTest, NeverWhenTheConsoleIsAPipe) {
  WriteFile(work_ / "large.bin", "");
  fs::resize_file(work_ / "large.bin", kLargeFile + 1);
  // large.bin encrypts to large.QELM, which the second pass decrypts; both inputs are over the
  // threshold.
  for (const std::string input : {"large.bin", "large.QELM"}) {
    SCOPED_TRACE(input);
    const RunResult result = Execute(Options({input}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(
        result.output.ends_with("Input File = " + input + "\n" +
                                (input == "large.bin" ? "Scrambling: Output File = large.QELM\n"
                                                      : "Decrypt: Output File = large.bin\n")))
        << result.output;
    // Neither a backspace nor a percent sign appears anywhere in the output, not just in the tail
    // checked above.
    EXPECT_EQ(result.output.find_first_of("\b%"), std::string::npos);
  }
}

}  // namespace
}  // namespace qelm::testing
