// The percentage a large file shows on a terminal while it is worked on: the
// transcript with its erasures applied is the one without it, and a console
// that is not a terminal never gets it.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

constexpr std::uintmax_t kLargeFile = std::uintmax_t{64} << 20;

// The text as a line editor takes it: a backspace deletes the character
// before it on its line.
std::string ApplyErasures(const std::string& text) {
  std::string applied;
  for (const char c : text) {
    if (c != '\b') {
      applied += c;
    } else if (!applied.empty() && applied.back() != '\n') {
      applied.pop_back();
    }
  }
  return applied;
}

// What a terminal shows: a backspace moves the cursor left, a character
// overwrites what stands there; blanks at the end of a line are not seen.
std::string Screen(const std::string& text) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (const char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      column -= column > 0 ? 1 : 0;
    } else {
      std::string& line = lines.back();
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  std::string screen;
  for (std::string& line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    screen += line + "\n";
  }
  return screen;
}

class ProgressTest : public EndToEndTest {
 protected:
  ProgressTest() { WriteKeyFile("progress", work_); }

  // The transcript of a run without the percentage, with the terminal's line
  // ends.
  std::string Transcript(const std::string& input, const std::string& direction,
                         const std::string& output) const {
    std::string text = Lines({kTitle, "", "Using secret key from file = " + (work_ / "qelm.key").string(),
                              "Initializing key, original key length = 8",
                              "Trimmed by RC4, key length = 56", "Input File = " + input,
                              direction + "Output File = " + output});
    std::string with_returns;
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
  for (const Case& c : {Case{kLargeFile - 24, false, false}, Case{kLargeFile, false, true},
                        Case{kLargeFile + 1, true, true}}) {
    SCOPED_TRACE(c.size);
    WriteFile(work_ / "large.bin", "");
    fs::resize_file(work_ / "large.bin", c.size);
    const RunResult encrypted = OnTerminal("large.bin");
    ASSERT_EQ(encrypted.exit_code, 0);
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
      EXPECT_EQ(shown.find(" 0%") != std::string::npos, run.shown) << shown;
      EXPECT_EQ(shown.find('\b') != std::string::npos, run.shown);
      EXPECT_EQ(ApplyErasures(shown), expected);
      EXPECT_EQ(Screen(shown), Screen(expected));
    }
    fs::remove(work_ / "large.QELM");
    fs::remove(work_ / "large.bin");
  }
}

TEST_F(ProgressTest, NeverWhenTheConsoleIsAPipe) {
  WriteFile(work_ / "large.bin", "");
  fs::resize_file(work_ / "large.bin", kLargeFile + 1);
  for (const std::string input : {"large.bin", "large.QELM"}) {
    SCOPED_TRACE(input);
    const RunResult result = Execute(Options({input}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.output.ends_with("Input File = " + input + "\n" +
                                        (input == "large.bin" ? "Scrambling: Output File = large.QELM\n"
                                                              : "Decrypt: Output File = large.bin\n")))
        << result.output;
    EXPECT_EQ(result.output.find_first_of("\b%"), std::string::npos);
  }
}

}  // namespace
}  // namespace qelm::testing
