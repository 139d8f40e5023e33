// The pass phrase as the user gives it: typed on a terminal with its editing
// keys, or piped in, and the key file named after the program.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

// A tool the shell scripts below need, by its full path: runs have a PATH of
// their own.
std::string Tool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin"}) {
    const fs::path path = fs::path(dir) / name;
    if (access(path.c_str(), X_OK) == 0) return path.string();
  }
  return {};
}

// Types `text`, waits until the program has read it and lets a pause pass, as
// between a person's keys, so that a lone ESC counts as the Esc key.
void TypeAndPause(int terminal, const std::string& text) {
  Type(terminal, text);
  const int program_side = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(program_side, 0);
  int waiting = 0;
  for (int i = 0; i < 500; ++i) {
    usleep(20000);
    if (ioctl(program_side, TIOCINQ, &waiting) != 0 || waiting == 0) break;
  }
  close(program_side);
  EXPECT_EQ(waiting, 0);
  usleep(300000);
}

// Terminal output with its line ends as the program wrote them.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::string Quoted(const fs::path& path) {
  std::string quoted = path.string();
  quoted.insert(quoted.begin(), '\'');
  return quoted + '\'';
}

class PassPhraseTest : public EndToEndTest {
 protected:
  // A run of `script` by the shell, with "$0" naming the program.
  RunOptions Shell(const std::string& script) const {
    RunOptions options = Options({"-c", script, program_.string()});
    options.program = "/bin/sh";
    return options;
  }

  // Decrypts t.QELM with `pass_phrase` piped in and expects `content` back.
  void ExpectDecryptsWith(const std::string& pass_phrase, const std::string& content) {
    fs::remove(work_ / "t.txt");
    ASSERT_EQ(Qelm("t.QELM", pass_phrase).exit_code, 0);
    EXPECT_EQ(ReadFile(work_ / "t.txt"), content);
    fs::remove(work_ / "t.QELM");
  }

  static std::string KeyLength(std::size_t length) {
    return "Initializing key, original key length = " + std::to_string(length);
  }
};

// Runs on a pseudo-terminal; skipped where none can be had.
class TypedPassPhraseTest : public PassPhraseTest {
 protected:
  void SetUp() override {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) GTEST_SKIP() << "no pseudo-terminal can be opened: " << std::strerror(errno);
    close(terminal);
  }
};

TEST_F(TypedPassPhraseTest, EditingKeys) {
  const std::string stty = Tool("stty");
  if (stty.empty()) GTEST_SKIP() << "no stty to set the terminal's editing characters";
  struct Case {
    const char* what;
    std::string stty_settings;
    // Each burst but the last is followed by a pause.
    std::vector<std::string> bursts;
    std::string pass_phrase;
  };
  const std::vector<Case> cases = {
      {"Backspace, DEL, Ctrl+H, Ctrl+S", "", {"abcd\x7fx\x08y\x13z\r"}, "abcz"},
      {"the terminal's erase character", "erase '#'", {"abc#d\x7f" "e\r"}, "abe"},
      {"Esc alone", "", {"abc\x1b", "xy\r"}, "xy"},
      {"Ctrl+Y and Ctrl+U", "", {"abc\x19xy\x15zz\r"}, "zz"},
      {"the terminal's kill character", "kill '@'", {"abc@xy\r"}, "xy"},
      {"Left, then a character", "", {"abc\x1b[DX\r"}, "abX"},
      {"Home, Right, End in their escape forms",
       "",
       {"abcd\x1b[HX\x1b[CY\x1b[Fe\x1bOH1\x1bOF2\x1b[1~3\x1b[4~4\x1b[7~5\x1b[8~6\r"},
       "5bYde246"},
      // Run as a job of its own, which Ctrl+Z would stop if it still could.
      {"Ctrl+Z and Ctrl+\\ neither stop nor quit", "", {"ab\x1a\x1c" "c\r"}, "ab\x1c" "c"},
      {"unknown escape sequences type nothing", "", {"a\x1b[A\x1b[3~\x1bOPb\r"}, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string content = RandomBytes(300, 3);
    WriteFile(work_ / "t.txt", content);
    const std::string settings = c.stty_settings.empty() ? "" : stty + " " + c.stty_settings + "; ";
    RunOptions options = Shell("set -m; " + settings + "\"$0\" t.txt");
    options.terminal_columns = 80;
    const auto type_bursts = [&](pid_t, int terminal) {
      for (std::size_t i = 0; i + 1 < c.bursts.size(); ++i) TypeAndPause(terminal, c.bursts[i]);
      Type(terminal, c.bursts.back());
    };
    // The same keys make the same pass phrase the second time.
    options.steps = {{kPrompt + "\r\n", type_bursts}, {kRepeatPrompt + "\r\n", type_bursts}};
    const RunResult result = Execute(options);
    EXPECT_EQ(result.steps_taken, 2u);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find(KeyLength(c.pass_phrase.size()) + "\r\n"), std::string::npos)
        << result.output;
    ExpectDecryptsWith(c.pass_phrase, content);
  }
}

// At a UTF-8 terminal the editing keys act on whole characters (é is two
// bytes, € three) and the limit takes no part of one; in the C locale every
// byte is a character, as on a terminal of a one-byte character set.
TEST_F(TypedPassPhraseTest, EditingKeysOnWholeCharacters) {
  const std::string e = "\xC3\xA9";
  const std::string euro = "\xE2\x82\xAC";
  const std::string left = "\x1b[D";
  struct Case {
    const char* what;
    std::string locale;
    std::string typed;
    std::string pass_phrase;
  };
  const std::vector<Case> cases = {
      {"Backspace after a two-byte character", "C.UTF-8", "pass" + e + "\x7f" "e\r", "passe"},
      {"Backspace after a three-byte character", "C.UTF-8", "a" + euro + "\x7f" "b\r", "ab"},
      {"Left over both, then typed over", "C.UTF-8", "a" + e + euro + left + left + "xy\r",
       "axy"},
      {"Home, Right over both", "C.UTF-8", e + euro + "b\x1b[H\x1b[C\x1b[CX\r", e + euro + "X"},
      {"each typed over the other", "C.UTF-8",
       "a" + euro + "b" + left + left + e + "\x1b[H" + euro + "\r", euro + e + "b"},
      {"End, then Backspace twice", "C.UTF-8", "a" + e + euro + "\x1b[H\x1b[F\x7f\x7f" "c\r", "ac"},
      {"the limit cuts no character", "C.UTF-8", std::string(253, 'p') + e + "\r",
       std::string(253, 'p')},
      {"bytes in the C locale", "C", "pass" + e + "\x7f" "e\r", "pass\xC3" "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string content = RandomBytes(300, 5);
    WriteFile(work_ / "t.txt", content);
    RunOptions options = Options({"t.txt"});
    options.environment["LC_ALL"] = c.locale;
    options.terminal_columns = 80;
    options.steps = {TypeAfter(kPrompt + "\r\n", c.typed),
                     TypeAfter(kRepeatPrompt + "\r\n", c.typed)};
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find(KeyLength(c.pass_phrase.size()) + "\r\n"), std::string::npos)
        << result.output;
    ExpectDecryptsWith(c.pass_phrase, content);
  }
}

// Whether process `pid` is stopped, by its state in /proc.
bool IsStopped(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && stat.substr(name_end + 2, 1) == "T";
}

// Stopped by kill -TSTP halfway through the pass phrase, the program leaves
// the terminal as the shell had it; continued by fg, it reads on in raw mode.
TEST_F(TypedPassPhraseTest, StoppedAndContinuedWhileTyping) {
  const std::string content = RandomBytes(300, 4);
  WriteFile(work_ / "t.txt", content);
  // A job of its own, so that it may stop; the shell reads a line before it
  // continues the job.
  RunOptions options = Shell("set -m; \"$0\" t.txt; read answer; fg");
  options.terminal_columns = 80;
  const auto stop_and_continue = [&](pid_t, int terminal) {
    TypeAndPause(terminal, "abc");
    const pid_t job = tcgetpgrp(terminal);
    ASSERT_GT(job, 0);
    ASSERT_EQ(kill(-job, SIGTSTP), 0);
    for (int i = 0; i < 1000 && !IsStopped(job); ++i) usleep(10000);
    ASSERT_TRUE(IsStopped(job));
    termios settings = {};
    ASSERT_EQ(tcgetattr(terminal, &settings), 0);
    EXPECT_EQ(settings.c_lflag & (ECHO | ICANON), tcflag_t{ECHO | ICANON});
    ASSERT_EQ(write(terminal, "\n", 1), 1);
    Type(terminal, "def\r");
  };
  options.steps = {{kPrompt + "\r\n", stop_and_continue},
                   TypeAfter(kRepeatPrompt + "\r\n", "abcdef\r")};
  const RunResult result = Execute(options);
  EXPECT_EQ(result.steps_taken, 2u);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find(KeyLength(6) + "\r\n"), std::string::npos) << result.output;
  ExpectDecryptsWith("abcdef", content);
}

TEST_F(TypedPassPhraseTest, PromptReachesTheTerminalWhenOutputGoesElsewhere) {
  struct Case {
    const char* what;
    std::string redirection;
    bool transcript_on_terminal;
  };
  const std::vector<Case> cases = {
      {"output on the terminal", "", true},
      {"output to a file", "> out.log", false},
      {"output to the terminal by another name", "> /dev/tty", true},
      {"input opened for reading only", "< /proc/self/fd/0 > out.log", false},
  };
  const std::string transcript = TypedTranscript(6, "t.txt", "Scrambling: ", "t.QELM", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(work_ / "t.txt", "t");
    RunOptions options = Shell("exec \"$0\" t.txt " + c.redirection);
    options.terminal_columns = 80;
    options.steps = {TypeAfter(kPrompt + "\r\n", "typed!\r"),
                     TypeAfter(kRepeatPrompt + "\r\n", "typed!\r")};
    RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0);
    const std::string shown = WithoutCarriageReturns(result.output);
    if (c.transcript_on_terminal) {
      EXPECT_EQ(shown, transcript);
    } else {
      EXPECT_EQ(shown, kPrompt + "\n\n" + kRepeatPrompt + "\n\n");
      EXPECT_EQ(ReadFile(work_ / "out.log"), transcript);
    }
    ExpectDecryptsWith("typed!", "t");
    fs::remove(work_ / "out.log");
  }
}

// Encrypting asks for a typed pass phrase twice; equal entries, however they
// were edited, go on as one would, and different ones leave nothing behind.
TEST_F(TypedPassPhraseTest, EncryptingAsksTwice) {
  struct Case {
    const char* what;
    std::string first;
    std::string second;
    // Nothing when the entries differ.
    std::optional<std::string> pass_phrase;
  };
  const std::vector<Case> cases = {
      {"the same keys", "secret\r", "secret\r", "secret"},
      {"editing keys in the first", "secrex\x7ft\r", "secret\r", "secret"},
      {"editing keys in the second", "secret\r", "xx\x15secrez\x08t\r", "secret"},
      {"moving within the second", "secret\r", "secreX\x1b[DtY\x1b[H\x1b[F\x7f\r", "secret"},
      {"one letter's case", "secret\r", "secreT\r", std::nullopt},
      {"a shorter second", "secret\r", "secre\r", std::nullopt},
      {"an empty second", "secret\r", "\r", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string content = RandomBytes(1000, 4);
    WriteFile(work_ / "t.txt", content);
    RunOptions options = Options({"t.txt"});
    options.terminal_columns = 80;
    options.steps = {TypeAfter(kPrompt + "\r\n", c.first),
                     TypeAfter(kRepeatPrompt + "\r\n", c.second)};
    const RunResult result = Execute(options);
    const std::string shown = WithoutCarriageReturns(result.output);
    if (c.pass_phrase) {
      EXPECT_EQ(shown, TypedTranscript(c.pass_phrase->size(), "t.txt", "Scrambling: ", "t.QELM",
                                       true));
      EXPECT_EQ(result.exit_code, 0);
      ExpectDecryptsWith(*c.pass_phrase, content);
    } else {
      EXPECT_EQ(shown, Lines({kTitle, "", kPrompt, "", kRepeatPrompt, "",
                              "The pass phrases differ: nothing done."}));
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(OtherFiles({"t.txt"}), std::vector<std::string>{});
    }
  }
}

// Like the questions, the answer to entries that differ reaches the person at
// the terminal when the output goes elsewhere.
TEST_F(TypedPassPhraseTest, DifferentEntriesShownOnTheTerminalWhenOutputGoesElsewhere) {
  WriteFile(work_ / "t.txt", "t");
  RunOptions options = Shell("exec \"$0\" t.txt > out.log");
  options.terminal_columns = 80;
  options.steps = {TypeAfter(kPrompt + "\r\n", "secret\r"),
                   TypeAfter(kRepeatPrompt + "\r\n", "secreT\r")};
  const RunResult result = Execute(options);
  const std::string differ = "The pass phrases differ: nothing done.";
  EXPECT_EQ(WithoutCarriageReturns(result.output), Lines({kPrompt, "", kRepeatPrompt, "", differ}));
  EXPECT_EQ(ReadFile(work_ / "out.log"),
            Lines({kTitle, "", kPrompt, "", kRepeatPrompt, "", differ}));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(OtherFiles({"t.txt", "out.log"}), std::vector<std::string>{});
}

// Decrypting asks once: a wrong pass phrase there loses nothing.
TEST_F(TypedPassPhraseTest, DecryptingAsksOnce) {
  WriteFile(work_ / "t.txt", "plain");
  ASSERT_EQ(Qelm("t.txt", "secret").exit_code, 0);
  fs::remove(work_ / "t.txt");
  RunOptions options = Options({"t.QELM"});
  options.terminal_columns = 80;
  options.steps = {TypeAfter(kPrompt + "\r\n", "secret\r")};
  const RunResult result = Execute(options);
  const std::string shown = WithoutCarriageReturns(result.output);
  EXPECT_EQ(shown, TypedTranscript(6, "t.QELM", "Decrypt: ", "t.txt"));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "t.txt"), "plain");
}

// Ctrl+C at the second question ends the run by the interrupt, with the
// terminal restored and no file written.
TEST_F(TypedPassPhraseTest, InterruptAtTheRepeat) {
  WriteFile(work_ / "t.txt", "plain");
  WriteFile(work_ / "t.QELM", "old output");
  RunOptions options = Options({"t.txt"});
  options.terminal_columns = 80;
  options.steps = {TypeAfter(kPrompt + "\r\n", "secret\r"),
                   TypeAfter(kRepeatPrompt + "\r\n", "sec\x03")};
  termios settings = {};
  options.after_exit = [&](int terminal) { ASSERT_EQ(tcgetattr(terminal, &settings), 0); };
  const RunResult result = Execute(options);
  EXPECT_EQ(result.steps_taken, 2u);
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(settings.c_lflag & (ECHO | ICANON | ISIG), tcflag_t{ECHO | ICANON | ISIG});
  EXPECT_EQ(ReadFile(work_ / "t.QELM"), "old output");
  EXPECT_EQ(OtherFiles({"t.txt", "t.QELM"}), std::vector<std::string>{});
}

TEST_F(PassPhraseTest, PipedPassPhraseEndsAtLineEndEndOfInputOr64KiB) {
  const std::string cat = Tool("cat");
  if (cat.empty()) GTEST_SKIP() << "no cat to take the rest of the input";
  std::string long_line = RandomBytes(20 * 1024 * 1024, 20);
  std::replace(long_line.begin(), long_line.end(), '\n', 'n');
  std::replace(long_line.begin(), long_line.end(), '\r', 'r');
  WriteFile(root_ / "long", long_line);
  struct Case {
    const char* what;
    std::string script;
    std::optional<std::string> input;
    std::string pass_phrase;
    // The bytes left unread in `long`, when it is the input.
    std::size_t left_unread;
  };
  const std::vector<Case> cases = {
      {"LF", "exec \"$0\" t.txt", "line\nnext line\n", "line", 0},
      {"CR", "exec \"$0\" t.txt", "line\rnext\n", "line", 0},
      {"end of input", "exec \"$0\" t.txt", "no line end", "no line end", 0},
      {"endless input", "exec \"$0\" t.txt < /dev/zero", std::nullopt, std::string(254, '\0'), 0},
      {"20 MB without a line end",
       "{ \"$0\" t.txt; " + cat + " > " + Quoted(root_ / "rest") + "; } < " +
           Quoted(root_ / "long"),
       std::nullopt, long_line.substr(0, 254), long_line.size() - 64 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(work_ / "t.txt", "t");
    RunOptions options = Shell(c.script);
    options.input = c.input;
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find(kPrompt + "\n\n" + KeyLength(c.pass_phrase.size()) + "\n"),
              std::string::npos)
        << result.output;
    if (c.left_unread != 0) {
      EXPECT_EQ(fs::file_size(root_ / "rest"), c.left_unread);
    }
    ExpectDecryptsWith(c.pass_phrase, "t");
  }
}

TEST_F(PassPhraseTest, KeyFileNamedAfterTheWholeProgramName) {
  struct Case {
    std::string program;
    std::string key_file;
    // Where the extension left out.
    std::string other_key_file;
  };
  for (const Case& c : {Case{"my.tool", "my.tool.key", "my.key"},
                        Case{"qelm-1.2", "qelm-1.2.key", "qelm-1.key"}}) {
    SCOPED_TRACE(c.program);
    WriteFile(bin_ / c.key_file, "twelve chars\n");
    WriteFile(bin_ / c.other_key_file, "other\n");
    WriteFile(work_ / "t.txt", "t");
    RunOptions options = Options({"t.txt"});
    options.program = InstallProgram(bin_, c.program);
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output.substr(0, result.output.find("Input File")),
              Lines({kTitle, "", "Using secret key from file = " + (bin_ / c.key_file).string(),
                     "Initializing key, original key length = 12",
                     "Trimmed by RC4, key length = 56"}));
    fs::remove(bin_ / c.key_file);
    fs::remove(bin_ / c.other_key_file);
    ExpectDecryptsWith("twelve chars", "t");
  }
}

}  // namespace
}  // namespace qelm::testing
