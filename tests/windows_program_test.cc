// The Windows program, cross-built, run under Wine as a user runs it on a
// console: its transcript, exit code and files, and files exchanged with the
// Linux program.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"
#include "tests/stored_files.h"

namespace qelm::testing {
namespace {

using namespace std::string_literals;

const fs::path kWine = QELM_WINE;
const fs::path kWindowsProgram = QELM_WINDOWS_PROGRAM;
// Wine wants an absolute prefix; it lives in the Windows build tree.
const fs::path kPrefix = kWindowsProgram.parent_path() / "wine-prefix";
const fs::path kWineLog = kWindowsProgram.parent_path() / "wine-session.log";

const std::string kEsc = "\x1b";
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kDel = "\x7f";
const std::string kCtrlS = "\x13";
const std::string kCtrlY = "\x19";
const std::string kEnter = "\r";

// A UTF-8 locale, in which Wine passes the command line on and shows console
// text, as a terminal of today has.
std::vector<std::string> WineEnvironment() {
  return {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "WINEPREFIX=" + kPrefix.string(),
          "WINEDEBUG=-all"};
}

// Starts Wine with its output appended to the session log: Wine's helper
// processes inherit it and outlive the program, so a pipe would not end.
pid_t StartWine(const std::vector<std::string>& arguments, int input) {
  std::vector<std::string> strings = {kWine.string()};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries = WineEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int log = open(kWineLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(input, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(log);
  return pid;
}

// One Wine session for all the tests: the prefix is made once, and an idle
// Wine process keeps the Wine server up, so that each run starts at once.
class WineSession : public ::testing::Environment {
 public:
  static bool Ready() { return ready_; }

  void SetUp() override {
    if (access(kWine.c_str(), X_OK) != 0) return;
    if (!fs::exists(kPrefix / "system.reg")) {
      const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
      const pid_t boot = StartWine({"wineboot", "-i"}, null);
      close(null);
      int status = 0;
      waitpid(boot, &status, 0);
    }
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) return;
    // A command interpreter waiting for commands that never come.
    idle_ = StartWine({"cmd.exe"}, input[0]);
    close(input[0]);
    idle_input_ = input[1];
    // A run on a terminal must not be the one that starts the Wine server:
    // the server and its helpers would hold the terminal open after the run.
    // This run waits until the server is up, started with the log as output.
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t first = StartWine({"cmd.exe", "/c", "exit"}, null);
    close(null);
    waitpid(first, nullptr, 0);
    ready_ = fs::exists(kPrefix / "system.reg") && idle_ > 0;
  }

  void TearDown() override {
    if (idle_ <= 0) return;
    close(idle_input_);
    kill(idle_, SIGTERM);
    waitpid(idle_, nullptr, 0);
  }

 private:
  static inline bool ready_ = false;
  pid_t idle_ = -1;
  int idle_input_ = -1;
};

const auto* const kWineSession = ::testing::AddGlobalTestEnvironment(new WineSession);

// What the terminal shows of Wine's console output. Wine hides the cursor
// around every write, sends trailing blanks as "erase to the end of the
// line" and may send blanks as cursor moves.
std::string ShownText(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\x1b' || i + 1 >= raw.size() || raw[i + 1] != '[') {
      text += raw[i];
      continue;
    }
    std::size_t end = i + 2;
    while (end < raw.size() && !std::isalpha(static_cast<unsigned char>(raw[end]))) ++end;
    if (end < raw.size() && raw[end] == 'C') {
      const std::string count = raw.substr(i + 2, end - i - 2);
      text.append(count.empty() ? 1 : std::stoul(count), ' ');
    }
    i = end;
  }
  return text;
}

// The line end of the Windows program's transcript or the Linux program's.
std::string LineEnd(bool windows) { return windows ? "\r\n" : "\n"; }

std::string WindowsLines(const std::vector<std::string>& lines) { return Lines(lines, "\r\n"); }

// Runs in work/ like the Linux program's tests; the Windows program is
// bin/qelm.exe and finds qelm.key like the Linux one does.
class WindowsProgramTest : public FailingRunTest {
 protected:
  void SetUp() override {
    if (!WineSession::Ready()) {
      GTEST_SKIP() << "Wine cannot run here (" << kWine << " and a prefix in " << kPrefix
                   << " are needed; `make test` installs Wine)";
    }
    fs::copy_file(kWindowsProgram, exe_);
  }

  // A path as Windows programs see it: Wine maps / to drive Z:.
  std::string WindowsPath(const fs::path& path) const {
    std::string windows = "Z:" + path.string();
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
  }

  // Runs on a terminal of 80 columns that does not turn line feeds into CR LF,
  // so that the program's own line ends are seen. `redirect` is a shell
  // redirection of Wine's standard streams.
  static RunResult OnTerminal(RunOptions options, const std::string& redirect = "") {
    options.arguments[1] = "stty -onlcr </dev/tty && exec \"$0\" \"$@\" " + redirect;
    options.terminal_columns = 80;
    RunResult result = Execute(options);
    result.output = ShownText(result.output);
    return result;
  }

  RunOptions WineOptions(std::vector<std::string> arguments) const {
    RunOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", "exec \"$0\" \"$@\"", kWine.string()};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.directory = work_;
    for (const std::string& entry : WineEnvironment()) {
      options.environment[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    }
    return options;
  }

  RunResult Windows(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), exe_.string());
    return OnTerminal(WineOptions(arguments));
  }

  // A run that waits at each question for the pass phrase for the next of
  // `answers` to type. Wine may send a blank as a cursor move, so the text
  // waited for has none.
  RunResult AtThePrompt(const std::string& input,
                        const std::vector<std::function<void(pid_t, int)>>& answers) const {
    RunOptions options = WineOptions({exe_.string(), input});
    for (const auto& answer : answers) options.steps.push_back({"phrase:", answer});
    return OnTerminal(options);
  }

  // Runs a batch file of these lines in the command interpreter, which passes
  // command lines on as they stand.
  RunResult Batch(const std::vector<std::string>& lines) const {
    std::string batch = "@echo off\r\n";
    for (const std::string& line : lines) batch += line + "\r\n";
    WriteFile(bin_ / "run.bat", batch);
    return OnTerminal(WineOptions({"cmd.exe", "/c", WindowsPath(bin_ / "run.bat")}));
  }

  // Runs the program with exactly this command line.
  RunResult WindowsCommandLine(const std::string& arguments) const {
    // Built piecewise: GCC 12 warns wrongly about std::string concatenations here.
    std::string line = WindowsPath(exe_);
    line += " ";
    line += arguments;
    return Batch({line});
  }

  fs::path exe_ = bin_ / "qelm.exe";
};

// The title, an empty line and the usage text, as the console shows them.
std::string UsageTranscript() {
  std::vector<std::string> lines = {kTitle, ""};
  lines.insert(lines.end(), kUsageLines.begin(), kUsageLines.end());
  return WindowsLines(lines);
}

TEST_F(WindowsProgramTest, UsageForAnythingButOneArgument) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    SCOPED_TRACE(arguments.size());
    const RunResult result = Windows(arguments);
    EXPECT_EQ(result.output, UsageTranscript());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(OtherFiles({"qelm.key"}), std::vector<std::string>{});
  }
}

// The title starts a fresh line when an earlier program left the cursor
// inside one, and only then.
TEST_F(WindowsProgramTest, TitleOnAFreshLine) {
  struct Case {
    std::string before;
    std::string shown;
  };
  for (const Case& c : {Case{"<nul set /p x=abc", "abc\r\n"}, Case{"echo abc", "abc\r\n"}}) {
    SCOPED_TRACE(c.before);
    const RunResult result = Batch({c.before, WindowsPath(exe_)});
    EXPECT_TRUE(result.output.starts_with(c.shown + kTitle + "\r\n\r\nusage:")) << result.output;
    EXPECT_EQ(result.exit_code, 1);
  }
}

TEST_F(WindowsProgramTest, EncryptsAndDecryptsWithAKeyFile) {
  const std::string plain = RandomBytes(5000, 1);
  WriteFile(work_ / "notes.txt", plain);
  const std::string key_line = "Using secret key from file = " + WindowsPath(work_ / "qelm.key");
  RunResult result = Windows({"notes.txt"});
  EXPECT_EQ(result.output,
            WindowsLines({kTitle, "", key_line, "Initializing key, original key length = 7",
                          "Trimmed by RC4, key length = 56", "Input File = notes.txt",
                          "Scrambling: Output File = notes.QELM"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(fs::file_size(work_ / "notes.QELM"), 5000u + 8 + 16);
  fs::remove(work_ / "notes.txt");

  result = Windows({"notes.QELM"});
  EXPECT_EQ(result.output,
            WindowsLines({kTitle, "", key_line, "Initializing key, original key length = 7",
                          "Trimmed by RC4, key length = 56", "Input File = notes.QELM",
                          "Decrypt: Output File = notes.txt"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "notes.txt"), plain);
}

TEST_F(WindowsProgramTest, KeyFileBesideTheProgram) {
  fs::remove(work_ / "qelm.key");
  WriteKeyFile("beside", bin_);
  WriteFile(work_ / "a.txt", "text");
  const RunResult result = Windows({"a.txt"});
  EXPECT_NE(result.output.find("Using secret key from file = " + WindowsPath(bin_ / "qelm.key") +
                               "\r\nInitializing key, original key length = 6\r\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.exit_code, 0);
  // The Linux program decrypts it with the same key typed.
  fs::remove(work_ / "a.txt");
  EXPECT_EQ(Qelm("a.QELM", "beside").exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "a.txt"), "text");
}

// Each key sequence is typed at the prompt and again at the second question;
// the Linux program then decrypts the file with the pass phrase the sequence
// should have made.
TEST_F(WindowsProgramTest, TypedPassPhraseWithEditingKeys) {
  fs::remove(work_ / "qelm.key");
  struct Case {
    std::vector<std::string> keys;
    std::string pass_phrase;
  };
  for (const Case& c : {
           Case{{"secret"}, "secret"},
           Case{{"abc", kEsc, "xy"}, "xy"},
           Case{{"abc", kCtrlY, "d"}, "d"},
           Case{{"abc", kDel}, "ab"},
           Case{{"abc", kCtrlS, "d"}, "abd"},
           Case{{"abc", kLeft, kDel}, "abc"},
           Case{{"abc", kLeft, "X"}, "abX"},
           Case{{"abcd", kHome, "X", kEnd, "e"}, "Xbcde"},
           Case{{"abc", kLeft, kLeft, kLeft, kRight, "X"}, "aXc"},
           Case{{std::string(300, 'k')}, std::string(254, 'k')},
       }) {
    SCOPED_TRACE(c.pass_phrase);
    const std::string plain = RandomBytes(100, 3);
    WriteFile(work_ / "typed.txt", plain);
    const auto type_keys = [&](pid_t, int terminal) {
      for (const std::string& key : c.keys) {
        Type(terminal, key);
        // A lone Esc is told from the start of a key's sequence by the pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(key == kEsc ? 700 : 100));
      }
      Type(terminal, kEnter);
    };
    const RunResult result = AtThePrompt("typed.txt", {type_keys, type_keys});
    EXPECT_EQ(result.output,
              WindowsLines({kTitle, "", kPrompt, "", kRepeatPrompt, "",
                            "Initializing key, original key length = " +
                                std::to_string(c.pass_phrase.size()),
                            "Trimmed by RC4, key length = 56", "Input File = typed.txt",
                            "Scrambling: Output File = typed.QELM"}));
    EXPECT_EQ(result.exit_code, 0);
    fs::remove(work_ / "typed.txt");
    EXPECT_EQ(Qelm("typed.QELM", c.pass_phrase).exit_code, 0);
    EXPECT_EQ(ReadFile(work_ / "typed.txt"), plain);
    fs::remove(work_ / "typed.txt");
    fs::remove(work_ / "typed.QELM");
  }
}

// Ctrl+C reaches the program as an interrupt, not as a key, and ends it with
// the low byte of the Windows status for it (0xC000013A).
TEST_F(WindowsProgramTest, CtrlCAtThePromptEndsTheRun) {
  fs::remove(work_ / "qelm.key");
  WriteFile(work_ / "a.txt", "text");
  WriteFile(work_ / "a.QELM", "old output");
  const RunResult result =
      AtThePrompt("a.txt", {[](pid_t, int terminal) { Type(terminal, "ab\x03"); }});
  EXPECT_EQ(result.output, WindowsLines({kTitle, "", kPrompt}));
  EXPECT_EQ(result.exit_code, 0x3A);
  EXPECT_EQ(ReadFile(work_ / "a.QELM"), "old output");
  EXPECT_EQ(OtherFiles({"a.txt", "a.QELM"}), std::vector<std::string>{});
}

// Two different entries encrypt nothing; Ctrl+C at the second question ends
// the run as at the first.
TEST_F(WindowsProgramTest, DifferentOrInterruptedRepeatWritesNothing) {
  fs::remove(work_ / "qelm.key");
  struct Case {
    const char* what;
    std::string repeat;
    std::string last_line;
    int exit_code;
  };
  for (const Case& c : {Case{"different", "secreT" + kEnter,
                             "\r\nThe pass phrases differ: nothing done.\r\n", 1},
                        Case{"Ctrl+C", "sec\x03", "", 0x3A}}) {
    SCOPED_TRACE(c.what);
    WriteFile(work_ / "a.txt", "text");
    WriteFile(work_ / "a.QELM", "old output");
    const RunResult result =
        AtThePrompt("a.txt", {[](pid_t, int terminal) { Type(terminal, "secret" + kEnter); },
                              [&](pid_t, int terminal) { Type(terminal, c.repeat); }});
    EXPECT_EQ(result.output, WindowsLines({kTitle, "", kPrompt, "", kRepeatPrompt}) + c.last_line);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(ReadFile(work_ / "a.QELM"), "old output");
    EXPECT_EQ(OtherFiles({"a.txt", "a.QELM"}), std::vector<std::string>{});
  }
}

// A pass phrase piped in is its first line, also when a console is there.
TEST_F(WindowsProgramTest, PipedPassPhrase) {
  fs::remove(work_ / "qelm.key");
  WriteFile(work_ / "a.txt", "text");
  RunOptions options = WineOptions({exe_.string(), "a.txt"});
  options.input = "piped\r\nnot this\r\n";
  const RunResult result = OnTerminal(options);
  EXPECT_NE(result.output.find("Initializing key, original key length = 5\r\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.exit_code, 0);
  fs::remove(work_ / "a.txt");
  EXPECT_EQ(Qelm("a.QELM", "piped").exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "a.txt"), "text");
}

// The dialogue goes to the console also when standard output is redirected,
// and without a console there is no dialogue.
TEST_F(WindowsProgramTest, ConsoleWhateverStandardOutputIs) {
  WriteFile(work_ / "a.txt", "text");
  RunResult result = OnTerminal(WineOptions({exe_.string(), "a.txt"}), ">../stdout.txt");
  EXPECT_TRUE(result.output.ends_with("Scrambling: Output File = a.QELM\r\n")) << result.output;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadFile(root_ / "stdout.txt"), "");
  fs::remove(work_ / "a.QELM");

  // Wine gives a program a console only on a terminal.
  result = Execute(WineOptions({exe_.string(), "a.txt"}));
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "No way to get the console handle\r\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(OtherFiles({"a.txt", "qelm.key"}), std::vector<std::string>{});
}

TEST_F(WindowsProgramTest, QuotedNamesOnTheCommandLine) {
  struct Case {
    std::string command_line;
    std::string name;
  };
  for (const Case& c : {
           Case{"\"l f n.zip\"", "l f n.zip"},
           Case{"'l f n.zip'", "l f n.zip"},
           Case{"\"it's mine.txt\"", "it's mine.txt"},
           Case{"\"two  blanks\"\".txt\"", "two  blanks.txt"},
           Case{"'don''t.txt'", "dont.txt"},
           Case{"\"\"plain.txt", "plain.txt"},
       }) {
    SCOPED_TRACE(c.command_line);
    WriteFile(work_ / c.name, "quoted");
    const RunResult result = WindowsCommandLine(c.command_line);
    EXPECT_NE(result.output.find("\r\nInput File = " + c.name + "\r\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.exit_code, 0);
    const std::string encrypted = c.name.substr(0, c.name.rfind('.')) + ".QELM";
    EXPECT_TRUE(fs::exists(work_ / encrypted));
    fs::remove(work_ / c.name);
    fs::remove(work_ / encrypted);
  }
}

TEST_F(WindowsProgramTest, FailedRunsLeaveNothingBehind) {
  fs::create_directories(work_ / "folder.txt");
  struct Case {
    std::string input;
    std::string output;
    int exit_code;
  };
  for (const Case& c : {
           Case{"missing.txt", "missing.QELM", 2},
           Case{"nodir\\x.txt", "x.QELM", 3},
           Case{"folder.txt", "folder.QELM", 5},
           Case{"missing.QELM", "missing.txt", 2},
       }) {
    SCOPED_TRACE(c.input);
    WriteFile(work_ / c.output, "old output");
    const RunResult result = Windows({c.input});
    const std::string direction = c.input.ends_with(".QELM") ? "Decrypt: " : "Scrambling: ";
    EXPECT_TRUE(result.output.ends_with("\r\nInput File = " + c.input + "\r\n" + direction +
                                        "\r\n" + kCorrection + "\r\n"))
        << result.output;
    EXPECT_EQ(result.exit_code, c.exit_code);
    ExpectNothingWritten({"folder.txt"}, c.output);
  }
}

TEST_F(WindowsProgramTest, OutputNameTakenByADirectory) {
  fs::create_directories(work_ / "taken.QELM");
  WriteFile(work_ / "taken.txt", "input");
  const RunResult result = Windows({"taken.txt"});
  EXPECT_TRUE(result.output.ends_with("Scrambling: \r\n" + kCorrection + "\r\n")) << result.output;
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(fs::is_directory(work_ / "taken.QELM"));
  EXPECT_EQ(OtherFiles({"qelm.key", "taken.QELM", "taken.txt"}), std::vector<std::string>{});
}

// Each program decrypts what the other encrypted, byte for byte.
TEST_F(WindowsProgramTest, FilesExchangedWithTheLinuxProgram) {
  for (const std::size_t length : {0u, 1u, 7u, 8u, 9u, 45055u, 45056u, 45057u, 100000u}) {
    SCOPED_TRACE(length);
    const std::string plain = RandomBytes(length, static_cast<unsigned>(length));
    for (const bool windows_first : {true, false}) {
      SCOPED_TRACE(windows_first ? "Windows to Linux" : "Linux to Windows");
      WriteFile(work_ / "data.bin", plain);
      const auto encrypt = windows_first ? Windows({"data.bin"}) : Execute(Options({"data.bin"}));
      ASSERT_EQ(encrypt.exit_code, 0) << encrypt.output;
      fs::remove(work_ / "data.bin");
      const auto decrypt = windows_first ? Execute(Options({"data.QELM"})) : Windows({"data.QELM"});
      ASSERT_EQ(decrypt.exit_code, 0) << decrypt.output;
      EXPECT_EQ(ReadFile(work_ / "data.bin"), plain);
      fs::remove(work_ / "data.QELM");
    }
  }
}

// The encrypted files kept in tests/data/ come back as on Linux.
TEST_F(WindowsProgramTest, RestoresStoredFilesByteForByte) {
  fs::remove(work_ / "qelm.key");
  StoredFileReader reader;
  reader.directory = work_;
  reader.decrypt = [&](const std::string& input, const std::optional<std::string>& piped,
                       const std::map<std::string, std::string>& environment) {
    RunOptions options = WineOptions({exe_.string(), input});
    options.input = piped;
    options.environment.insert(environment.begin(), environment.end());
    return OnTerminal(options);
  };
  reader.key_file_shown = WindowsPath(work_ / "qelm.key");
  reader.line_end = "\r\n";
  ExpectStoredFilesRestored(reader);
}

// Windows takes a name without its trailing blanks and dots and refuses some
// characters in it: a stored extension restores as the name the file is
// created under, those characters and bytes that are no UTF-8 character
// standing as "_", and the transcript shows that name.
TEST_F(WindowsProgramTest, StoredExtensionsRestoreAsWindowsNamesThem) {
  WriteFile(work_ / "x.txt", "content");
  ASSERT_EQ(Execute(Options({"x.txt"})).exit_code, 0);
  fs::remove(work_ / "x.txt");
  const std::string encrypted = ReadFile(work_ / "x.QELM");
  struct Case {
    std::string field;
    std::string created;
  };
  for (const Case& c : {
           Case{"a*b", "x.a_b"},
           Case{"?<>", "x.___"},
           Case{"|\"c", "x.__c"},
           Case{"a:b", "x.a_b"},
           Case{"_..", "x._"},
           Case{"c. ", "x.c"},
           Case{". .", "x"},
           Case{"a\0b"s, "x.a"},
           // Names are UTF-8: a whole character stays, a byte of none (an
           // extension cut inside a character, another character set) is "_".
           Case{"\xE6\x97\xA5", "x.\xE6\x97\xA5"},
           Case{"\xC3\xBC\xE2", "x.\xC3\xBC_"},
           Case{"\xFC" "be", "x._be"},
           Case{"\xED\xA0\x80", "x.___"},
           Case{"\xC3\0b"s, "x._"},
       }) {
    SCOPED_TRACE(c.created);
    std::string crafted = encrypted;
    crafted.replace(crafted.size() - 7, 3, c.field);
    WriteFile(work_ / "x.QELM", crafted);
    const RunResult result = Windows({"x.QELM"});
    EXPECT_TRUE(result.output.ends_with("\r\nDecrypt: Output File = " + c.created + "\r\n"))
        << result.output;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(ReadFile(work_ / c.created), "content");
    fs::remove(work_ / c.created);
    EXPECT_EQ(OtherFiles({"x.QELM", "qelm.key"}), std::vector<std::string>{});
  }
}

// Names in every script, as Linux names files in UTF-8: each program restores
// what the other encrypted under the same name, and the console shows the
// names as typed. Each extension keeps its first three bytes: a whole
// character here.
TEST_F(WindowsProgramTest, NamesInEveryScriptExchangedWithTheLinuxProgram) {
  struct Case {
    std::string name;
    std::string stem;
  };
  for (const Case& c : {
           Case{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt",
                "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
           Case{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.\xE6\x97\xA5",
                "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
           Case{"caf\xC3\xA9 \xCE\xB1.t\xC3\xBC", "caf\xC3\xA9 \xCE\xB1"},
       }) {
    const std::string encrypted = c.stem + ".QELM";
    for (const bool windows_first : {true, false}) {
      SCOPED_TRACE(c.name + (windows_first ? " Windows to Linux" : " Linux to Windows"));
      WriteFile(work_ / c.name, c.name);
      const RunResult encrypt = windows_first ? Windows({c.name}) : Execute(Options({c.name}));
      EXPECT_TRUE(encrypt.output.ends_with("Input File = " + c.name + LineEnd(windows_first) +
                                           "Scrambling: Output File = " + encrypted +
                                           LineEnd(windows_first)))
          << encrypt.output;
      ASSERT_EQ(encrypt.exit_code, 0);
      fs::remove(work_ / c.name);
      const RunResult decrypt =
          windows_first ? Execute(Options({encrypted})) : Windows({encrypted});
      EXPECT_TRUE(decrypt.output.ends_with("Input File = " + encrypted + LineEnd(!windows_first) +
                                           "Decrypt: Output File = " + c.name +
                                           LineEnd(!windows_first)))
          << decrypt.output;
      ASSERT_EQ(decrypt.exit_code, 0);
      EXPECT_EQ(ReadFile(work_ / c.name), c.name);
      EXPECT_EQ(OtherFiles({c.name, encrypted, "qelm.key"}), std::vector<std::string>{});
      fs::remove(work_ / c.name);
      fs::remove(work_ / encrypted);
    }
  }
}

// The program's own path and the key file's come as UTF-8 too.
TEST_F(WindowsProgramTest, KeyFileBesideAProgramInAFolderOfAnyName) {
  fs::remove(work_ / "qelm.key");
  const fs::path folder =
      bin_ / "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B";
  fs::create_directory(folder);
  fs::rename(exe_, folder / "qelm.exe");
  WriteKeyFile("beside", folder);
  WriteFile(work_ / "a.txt", "text");
  const RunResult result = OnTerminal(WineOptions({(folder / "qelm.exe").string(), "a.txt"}));
  EXPECT_NE(result.output.find("Using secret key from file = " + WindowsPath(folder / "qelm.key") +
                               "\r\nInitializing key, original key length = 6\r\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.exit_code, 0);
}

// The 255-character limits count the bytes of the UTF-8 names: a full path of
// 255 bytes is taken, one of 256 is too long, though Windows would take far
// longer ones.
TEST_F(WindowsProgramTest, NameLimitsCountUtf8Bytes) {
  const std::string e_acute = "\xC3\xA9";
  // The output's full path: the directory, "\", the stem and ".QELM".
  const std::size_t room = 255 - WindowsPath(work_).size() - 1 - 5;
  for (const std::size_t stem_bytes : {room, room + 1}) {
    SCOPED_TRACE(stem_bytes);
    std::string stem(stem_bytes % 2, 'a');
    for (std::size_t i = 0; i < stem_bytes / 2; ++i) stem += e_acute;
    WriteFile(work_ / (stem + ".txt"), "text");
    const RunResult result = Windows({stem + ".txt"});
    // Wine's terminal redraws the lines these long names wrap.
    if (stem_bytes == room) {
      EXPECT_TRUE(result.output.ends_with(".QELM\r\n")) << result.output;
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_EQ(ReadFile(work_ / (stem + ".QELM")).size(), 24u);
    } else {
      EXPECT_TRUE(result.output.ends_with("Scrambling: \r\n" + kCorrection + "\r\n"))
          << result.output;
      EXPECT_EQ(result.exit_code, 206);
      EXPECT_FALSE(fs::exists(work_ / (stem + ".QELM")));
    }
    fs::remove(work_ / (stem + ".txt"));
    fs::remove(work_ / (stem + ".QELM"));
  }
}

// Only a run started from Explorer keeps its window open at the end: one from
// a terminal ends at once, whether it succeeds or fails.
TEST_F(WindowsProgramTest, ARunFromATerminalDoesNotWaitForAKey) {
  WriteFile(work_ / "a.txt", "text");
  for (const std::string input : {"a.txt", "missing.txt"}) {
    SCOPED_TRACE(input);
    RunOptions options = WineOptions({exe_.string(), input});
    // Were it to wait, the key would end the wait and the test would fail.
    options.steps = {
        {"Press any key", [](pid_t, int terminal) { EXPECT_EQ(write(terminal, "x", 1), 1); }}};
    const RunResult result = OnTerminal(options);
    EXPECT_EQ(result.steps_taken, 0u) << result.output;
    EXPECT_TRUE(result.output.ends_with(input == "a.txt" ? "Output File = a.QELM\r\n"
                                                         : kCorrection + "\r\n"))
        << result.output;
    EXPECT_EQ(result.exit_code, input == "a.txt" ? 0 : 2);
  }
}

// An output name that Windows resolves to the input, or a target that the
// final replace could not take, fails at once as a create failure: the input
// and the old target stay as they were and nothing else is made.
TEST_F(WindowsProgramTest, TargetsThatCannotBeTakenFailAtOnce) {
  WriteFile(work_ / "x.txt", "input");
  struct Case {
    std::string command_line;
    std::string target;
  };
  for (const Case& c : {
           // The output's name is "a.QELM": the input itself.
           Case{"\"a.QELM \"", "a.QELM"},
           Case{"\"a.QELM  \"", "a.QELM"},
           // The command interpreter holds the target open for reading,
           // unshared for deletion.
           Case{"x.txt <x.QELM", "x.QELM"},
       }) {
    SCOPED_TRACE(c.command_line);
    WriteFile(work_ / c.target, "old output");
    const RunResult result = WindowsCommandLine(c.command_line);
    EXPECT_TRUE(result.output.ends_with("Scrambling: \r\n" + kCorrection + "\r\n"))
        << result.output;
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(ReadFile(work_ / "x.txt"), "input");
    ExpectNothingWritten({"x.txt"}, c.target);
  }
}

// The size of the temporary file the program writes in `dir`, if there is one.
std::optional<std::uintmax_t> TemporaryFileSize(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(entry.path(), error);
    if (name.starts_with(".qelm-") && !error) return size;
  }
  return std::nullopt;
}

bool HasEnded(pid_t pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         info.si_pid == pid;
}

// A run the system ends, as Task Manager ends it, leaves nothing but the old
// target: the temporary file goes with the killed process's handle. Each run
// is ended once its temporary file holds a given part of the output; Ctrl+C
// ends one through the program's own clean-up instead.
TEST_F(WindowsProgramTest, RunsEndedMidwayLeaveNothingBehind) {
  constexpr std::uintmax_t kSize = std::uintmax_t{300} << 20;
  for (const char* name : {"enc.bin", "dec.bin"}) {
    std::ofstream(work_ / name).close();
    fs::resize_file(work_ / name, kSize);
  }
  ASSERT_EQ(Execute(Options({"dec.bin"})).exit_code, 0);
  WriteFile(work_ / "dec.bin", "old output");
  WriteFile(work_ / "enc.QELM", "old output");
  struct Case {
    std::string input;
    std::string target;
    std::uintmax_t written;
    bool ctrl_c = false;
  };
  for (const Case& c : {
           Case{"enc.bin", "enc.QELM", 1},
           Case{"enc.bin", "enc.QELM", kSize / 3},
           Case{"enc.bin", "enc.QELM", kSize / 3 * 2},
           Case{"dec.QELM", "dec.bin", kSize / 2},
           Case{"dec.QELM", "dec.bin", kSize / 2, true},
       }) {
    SCOPED_TRACE(c.input + " " + std::to_string(c.written) + (c.ctrl_c ? " Ctrl+C" : ""));
    RunOptions options = WineOptions({exe_.string(), c.input});
    const auto end_midway = [&](pid_t pid, int terminal) {
      while (!HasEnded(pid)) {
        const std::optional<std::uintmax_t> size = TemporaryFileSize(work_);
        if (size && *size >= c.written) {
          if (c.ctrl_c) {
            EXPECT_EQ(write(terminal, "\x03", 1), 1);
          } else {
            kill(pid, SIGKILL);
          }
          return;
        }
        // Meanwhile what the program shows is read, so that it never waits
        // for the terminal.
        pollfd shown = {terminal, POLLIN, 0};
        char discarded[4096];
        if (poll(&shown, 1, 5) > 0 && read(terminal, discarded, sizeof discarded) < 0) return;
      }
    };
    options.steps = {{"Input File = ", end_midway}};
    const RunResult result = OnTerminal(options);
    if (c.ctrl_c) {
      EXPECT_EQ(result.exit_code, 0x3A) << result.output;
    } else {
      EXPECT_EQ(result.signal, SIGKILL) << result.output;
    }
    // The next Wine run passes through the Wine server after it has closed
    // the killed process's handles.
    EXPECT_EQ(Windows({}).exit_code, 1);
    EXPECT_EQ(ReadFile(work_ / c.target), "old output");
    EXPECT_EQ(OtherFiles({"enc.bin", "enc.QELM", "dec.bin", "dec.QELM", "qelm.key"}),
              std::vector<std::string>{});
  }
}

// A file dropped on the program in Explorer: the output lands beside the input,
// whose folder is the current directory where the key file is found, and the
// window stays until a key is pressed. A double-click shows the usage text so.
TEST_F(WindowsProgramTest, ARunFromExplorerKeepsItsWindowUntilAKey) {
  const fs::path explorer = kWindowsProgram.parent_path() / "explorer-stand-in" / "explorer.exe";
  ASSERT_TRUE(fs::exists(explorer)) << explorer << " is built with the Windows tests";
  const fs::path dropped = work_ / "dropped";
  fs::create_directory(dropped);
  WriteFile(dropped / "a.txt", "text");
  WriteKeyFile("beside", dropped);
  struct Case {
    std::vector<std::string> arguments;
    std::string last_lines;
    int exit_code;
  };
  for (const Case& c : {
           Case{{WindowsPath(exe_), WindowsPath(dropped / "a.txt")},
                "Scrambling: Output File = a.QELM\r\n", 0},
           Case{{WindowsPath(exe_)}, WindowsLines({kUsageLines.end()[-2], kUsageLines.back()}), 1},
       }) {
    SCOPED_TRACE(c.arguments.size());
    std::vector<std::string> arguments = {explorer.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunOptions options = WineOptions(arguments);
    const auto press_a_key = [](pid_t pid, int terminal) {
      // It waits: still running after the prompt, until the key.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_FALSE(HasEnded(pid));
      EXPECT_EQ(write(terminal, "x", 1), 1);
    };
    options.steps = {{"close this window.", press_a_key}};
    const RunResult result = OnTerminal(options);
    EXPECT_EQ(result.steps_taken, 1u);
    EXPECT_TRUE(result.output.ends_with(c.last_lines + "Press any key to close this window.\r\n"))
        << result.output;
    EXPECT_EQ(result.exit_code, c.exit_code);
  }
  EXPECT_EQ(fs::file_size(dropped / "a.QELM"), 4u + 4 + 16);
  EXPECT_EQ(OtherFiles({"dropped", "qelm.key"}), std::vector<std::string>{});
}

// The strings of a version resource are UTF-16: a key, its end, padding to
// a 4-byte boundary, then the value and its end.
std::string VersionString(const std::string& program, const std::string& key) {
  std::string wide;
  for (const char c : key) wide += {c, '\0'};
  wide.append(2, '\0');
  std::size_t at = program.find(wide);
  if (at == std::string::npos) return "(no " + key + ")";
  at += wide.size();
  while (at + 1 < program.size() && program[at] == '\0' && program[at + 1] == '\0') at += 2;
  std::string value;
  for (; at + 1 < program.size() && (program[at] != '\0' || program[at + 1] != '\0'); at += 2) {
    value += program[at];
  }
  return value;
}

std::uint32_t Word32(const std::string& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(bytes[at + i]);
  return word;
}

std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// Runs CMake with these arguments in `directory`.
RunResult CMake(std::vector<std::string> arguments, const fs::path& directory) {
  RunOptions options;
  options.program = QELM_CMAKE;
  options.arguments = std::move(arguments);
  options.directory = directory;
  options.environment = {{"PATH", "/usr/bin:/bin"}};
  return Execute(options);
}

// What `make package-windows` writes: the zip and the installer.
void MakeWindowsPackages() {
  const fs::path build = kWindowsProgram.parent_path();
  const RunResult made = CMake({"--build", build.string(), "--target", "package_windows"}, build);
  ASSERT_EQ(made.exit_code, 0) << made.output << made.errors;
}

// What Windows users download: the zip that `make package-windows` writes,
// unpacked, holds the program with its version resource and the texts with
// CR LF line ends.
TEST(WindowsPackageTest, ZipHoldsTheProgramAndItsTexts) {
  const fs::path build = kWindowsProgram.parent_path();
  const fs::path source = QELM_SOURCE_DIR;
  ASSERT_NO_FATAL_FAILURE(MakeWindowsPackages());

  TempDir unpacked;
  const RunResult unzipped =
      CMake({"-E", "tar", "xf", (build / ("qelm-" QELM_VERSION "-win64.zip")).string()},
            unpacked.path());
  ASSERT_EQ(unzipped.exit_code, 0) << unzipped.output << unzipped.errors;
  EXPECT_EQ(NamesIn(unpacked.path()),
            (std::vector<std::string>{"LICENSE.txt", "README.txt", "qelm.exe"}));
  EXPECT_EQ(ReadFile(unpacked / "README.txt"), WithCrLf(ReadFile(source / "README.md")));
  const std::string licence = ReadFile(source / "LICENSE");
  EXPECT_EQ(ReadFile(unpacked / "LICENSE.txt"), WithCrLf(licence));

  const std::string program = ReadFile(unpacked / "qelm.exe");
  EXPECT_TRUE(program.starts_with("MZ"));
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(QELM_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  // The fixed part: its signature, then the file and the product version.
  const std::size_t fixed = program.find("\xBD\x04\xEF\xFE");
  ASSERT_NE(fixed, std::string::npos);
  for (const std::size_t version_at : {fixed + 8, fixed + 16}) {
    EXPECT_EQ(Word32(program, version_at), major << 16 | minor);
    EXPECT_EQ(Word32(program, version_at + 4), patch << 16);
  }
  const std::size_t copyright_at = licence.find("Copyright");
  ASSERT_NE(copyright_at, std::string::npos);
  const std::string copyright =
      licence.substr(copyright_at, licence.find('\n', copyright_at) - copyright_at);
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"FileVersion", QELM_VERSION},
           {"ProductVersion", QELM_VERSION},
           {"ProductName", "qelm"},
           {"OriginalFilename", "qelm.exe"},
           {"LegalCopyright", copyright},
           {"FileDescription", "encrypt or decrypt one file with a key file or a pass phrase"},
       }) {
    EXPECT_EQ(VersionString(program, key), value) << key;
  }
}

// The installer, installed, upgraded and uninstalled as msiexec does it
// unattended, in the tests' Wine prefix.
class WindowsInstallerTest : public WindowsProgramTest {
 protected:
  struct InstalledProgram {
    std::string name;
    std::string version;
    std::string publisher;
    bool operator==(const InstalledProgram&) const = default;
  };

  void SetUp() override {
    WindowsProgramTest::SetUp();
    if (!IsSkipped()) path_value_ = SystemPathValue();
  }

  // Whatever a failed test leaves installed is taken out again. Wine leaves
  // the separator of the entry it takes out of PATH, and its command
  // interpreter searches PATH only up to an empty entry: the next run starts
  // from PATH as it was.
  void TearDown() override {
    if (fs::exists(folder_)) {
      for (const fs::path& msi : {older_, newer_}) {
        if (fs::exists(msi)) Wine({"msiexec", "/x", WindowsPath(msi), "/qn"});
      }
    }
    if (!path_value_.empty()) {
      Wine({"reg", "add", kEnvironmentKey, "/v", "PATH", "/t", "REG_EXPAND_SZ", "/d", path_value_,
            "/f"});
    }
  }

  // Runs a Wine tool, its output through a file (scripts/wine-run).
  RunResult Wine(std::vector<std::string> arguments) const {
    RunOptions options = WineOptions(std::move(arguments));
    options.arguments.insert(options.arguments.begin() + 2, QELM_SOURCE_DIR "/scripts/wine-run");
    return Execute(options);
  }

  std::string Registry(const std::string& key, const std::vector<std::string>& options) const {
    std::vector<std::string> arguments = {"reg", "query", key};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const RunResult result = Wine(arguments);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return result.output;
  }

  static constexpr const char* kEnvironmentKey =
      "HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\Environment";

  // Empty where the registry holds none.
  std::string SystemPathValue() const {
    const std::string output = Registry(kEnvironmentKey, {"/v", "PATH"});
    const std::string type = "REG_EXPAND_SZ    ";
    const std::size_t at = output.find(type);
    if (at == std::string::npos) return "";
    return output.substr(at + type.size(), output.find('\r', at) - at - type.size());
  }

  // The system's PATH, entry by entry; empty entries, which Windows skips,
  // are left out (see TearDown).
  std::vector<std::string> SystemPath() const {
    const std::string path = SystemPathValue();
    if (path.empty()) return {"(no PATH)"};
    std::vector<std::string> entries;
    std::istringstream value(path);
    for (std::string entry; std::getline(value, entry, ';');) {
      if (!entry.empty()) entries.push_back(entry);
    }
    return entries;
  }

  // The programs of that name in the list of installed programs.
  std::vector<InstalledProgram> Installed() const {
    std::vector<InstalledProgram> programs;
    std::istringstream output(
        Registry("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", {"/s"}));
    const std::map<std::string, std::string InstalledProgram::*> fields = {
        {"DisplayName", &InstalledProgram::name},
        {"DisplayVersion", &InstalledProgram::version},
        {"Publisher", &InstalledProgram::publisher}};
    for (std::string line; std::getline(output, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("HKEY_")) programs.emplace_back();
      std::istringstream words(line);
      std::string field, type;
      words >> field >> type;
      const auto named = fields.find(field);
      if (programs.empty() || named == fields.end() || type != "REG_SZ") continue;
      std::getline(words >> std::ws, programs.back().*named->second);
    }
    std::erase_if(programs, [](const InstalledProgram& p) { return p.name != "qelm"; });
    return programs;
  }

  RunResult Msiexec(const std::string& action, const fs::path& msi) const {
    return Wine({"msiexec", action, WindowsPath(msi), "/qn"});
  }

  const fs::path folder_ = kPrefix / "drive_c/Program Files/qelm";
  const fs::path staged_ = kWindowsProgram.parent_path() / "packaging/windows/staged";
  const fs::path older_ = kWindowsProgram.parent_path() / ("qelm-" QELM_VERSION "-win64.msi");
  // The same files as a later version whose program differs.
  TempDir newer_files_;
  fs::path newer_ = newer_files_ / "newer.msi";
  std::string path_value_;
};

TEST_F(WindowsInstallerTest, InstallsUpgradesAndUninstalls) {
  ASSERT_NO_FATAL_FAILURE(MakeWindowsPackages());
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(QELM_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  const std::string newer_version =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch + 1);
  for (const char* name : {"qelm.exe", "README.txt", "LICENSE.txt"}) {
    fs::copy_file(staged_ / name, newer_files_ / name);
  }
  // Data after a Windows program's last section is left alone by the loader.
  const std::string newer_program = ReadFile(staged_ / "qelm.exe") + "newer";
  WriteFile(newer_files_ / "qelm.exe", newer_program);
  const RunResult made =
      CMake({"-D", "VERSION=" + newer_version, "-D", "DESCRIPTION=newer", "-D",
             "STAGED=" + newer_files_.path().string(), "-D", "OUTPUT=" + newer_.string(), "-P",
             QELM_SOURCE_DIR "/packaging/windows/msi.cmake"},
            newer_files_.path());
  ASSERT_EQ(made.exit_code, 0) << made.output << made.errors;

  const std::vector<std::string> path_before = SystemPath();
  ASSERT_EQ(Installed(), std::vector<InstalledProgram>{});
  const std::string folder_entry = "C:\\Program Files\\qelm\\";
  ASSERT_EQ(std::count(path_before.begin(), path_before.end(), folder_entry), 0);

  RunResult result = Msiexec("/i", older_);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"LICENSE.txt", "README.txt", "qelm.exe"}));
  for (const char* name : {"qelm.exe", "README.txt", "LICENSE.txt"}) {
    EXPECT_EQ(ReadFile(folder_ / name), ReadFile(staged_ / name)) << name;
  }
  std::vector<std::string> path = path_before;
  path.push_back(folder_entry);
  EXPECT_EQ(SystemPath(), path);
  EXPECT_EQ(Installed(),
            (std::vector<InstalledProgram>{{"qelm", QELM_VERSION, "the qelm authors"}}));
  // A new command interpreter finds the program by its name.
  result = OnTerminal(WineOptions({"cmd.exe", "/c", "qelm"}));
  EXPECT_EQ(result.output, UsageTranscript());
  EXPECT_EQ(result.exit_code, 1);

  result = Msiexec("/i", newer_);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadFile(folder_ / "qelm.exe"), newer_program);
  EXPECT_EQ(SystemPath(), path);
  EXPECT_EQ(Installed(),
            (std::vector<InstalledProgram>{{"qelm", newer_version, "the qelm authors"}}));

  result = Msiexec("/x", newer_);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_EQ(SystemPath(), path_before);
  EXPECT_EQ(Installed(), std::vector<InstalledProgram>{});
}

}  // namespace
}  // namespace qelm::testing
