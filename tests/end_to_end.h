#ifndef QELM_TESTS_END_TO_END_H_
#define QELM_TESTS_END_TO_END_H_

// The fixtures of the end-to-end tests: the built program run as a user runs
// it, in a directory of its own.

#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/program_run.h"
#include "tests/temp_dir.h"

namespace qelm::testing {

namespace fs = std::filesystem;

inline const std::string kTitle =
    "----=[ Kestrune Vesperine - v1.00.01.beta ]=----------------------------------";
inline const std::string kPrompt = "Default/private secret pass phrase file not found! Enter pass phrase:";
inline const std::string kRepeatPrompt = "Repeat pass phrase:";
inline const std::string kCorrection = "Please correct the problem and try again...";

// `lines`, each ended with `line_end`.
inline std::string Lines(const std::vector<std::string>& lines,
                         const std::string& line_end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + line_end;
  return text;
}

// The usage text, a string a line: each program ends them with its own line
// end.
inline const std::vector<std::string> kUsageLines = {
    "usage:  qelm  inputfile.ext",
    "",
    "Win32 version supports long file names when quoting, e.g. qelm \"l f n.zip\"",
    "",
    "Default: encrypt file, except if file ends on .QELM - decrypt",
    "When crypting, old extension is stored into the stream.",
    "",
    "This is an symetric Blowfish CBC encryption utility with RC4 plugin.",
    "This means the one, who receives encrypted files needs either the key file",
    "or has to know the corrrect pass phrase!",
    "For absolute security use asymetric cryptosoftware like GNU-PGP.",
};
inline const std::string kUsage = Lines(kUsageLines);

// What --version adds to the title: the project's version and its licence.
inline const std::string kVersionLines =
    Lines({"qelm " QELM_VERSION, "Copyright (c) 2026 the qelm authors",
           "MIT License: free to use, change and pass on; there is NO WARRANTY."});

inline std::string RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(length, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// Typing before the program has turned the echo off would show the text.
inline void WaitForEchoOff(int terminal) {
  termios settings = {};
  for (int i = 0; i < 1000 && tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO);
       ++i) {
    usleep(10000);
  }
  ASSERT_EQ(settings.c_lflag & ECHO, 0u);
}

inline void Type(int terminal, const std::string& text) {
  WaitForEchoOff(terminal);
  ASSERT_EQ(write(terminal, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// A step that types `text` once the output holds `wait_for`.
inline Step TypeAfter(std::string wait_for, std::string text) {
  return {std::move(wait_for),
          [text = std::move(text)](pid_t, int terminal) { Type(terminal, text); }};
}

// The size of the file that process `pid` holds open in `dir`, other than
// `input`; nothing while there is none, or once the process has gone.
inline std::optional<std::uintmax_t> OutputSizeIn(pid_t pid, const fs::path& dir,
                                                  const fs::path& input) {
  std::error_code error;
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const fs::directory_entry& entry : fs::directory_iterator(fds, error)) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (error || target == input || target.parent_path() != dir) continue;
    struct stat status;
    if (stat(entry.path().c_str(), &status) == 0) return status.st_size;
  }
  return std::nullopt;
}

// Every run takes place in work/, with the program installed in bin/ and a
// PATH that holds only path/.
class EndToEndTest : public ::testing::Test {
 protected:
  EndToEndTest() {
    for (const fs::path& dir : {work_, bin_, path_dir_}) fs::create_directories(dir);
    fs::permissions(root_.path(), fs::perms(0755));
    program_ = InstallProgram(bin_);
  }

  RunOptions Options(std::vector<std::string> arguments) const {
    RunOptions options;
    options.program = program_;
    options.arguments = std::move(arguments);
    options.directory = work_;
    options.environment = {{"PATH", path_dir_.string()}};
    // A run of the whole suite with the fallback kernels reaches the program too.
    if (const char* kernels = std::getenv("QELM_KERNELS")) {
      options.environment["QELM_KERNELS"] = kernels;
    }
    return options;
  }

  // A run with the pass phrase typed on standard input.
  RunResult Qelm(const std::string& argument, const std::string& pass_phrase = "secret") const {
    RunOptions options = Options({argument});
    options.input = pass_phrase + "\n";
    return Execute(options);
  }

  // Private, as a careful user keeps it: others' access is warned about.
  void WriteKeyFile(const std::string& content, const fs::path& dir) const {
    WritePrivateFile(dir / "qelm.key", content);
  }

  // The transcript of a successful run with a typed pass phrase, `repeated`
  // when it was typed twice.
  static std::string TypedTranscript(std::size_t key_length, const std::string& input,
                                     const std::string& direction, const std::string& output,
                                     bool repeated = false) {
    std::vector<std::string> lines = {kTitle, "", kPrompt, ""};
    if (repeated) lines.insert(lines.end(), {kRepeatPrompt, ""});
    lines.insert(lines.end(),
                 {"Initializing key, original key length = " + std::to_string(key_length),
                  "Trimmed by RC4, key length = 56", "Input File = " + input,
                  direction + "Output File = " + output});
    return Lines(lines);
  }

  // The names in work/ but the ones given.
  std::vector<std::string> OtherFiles(std::vector<std::string> expected) const {
    std::vector<std::string> others;
    for (const fs::directory_entry& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
        others.push_back(name);
      }
    }
    return others;
  }

  TempDir root_;
  fs::path work_ = root_ / "work";
  fs::path bin_ = root_ / "bin";
  fs::path path_dir_ = root_ / "path";
  fs::path program_;
};

// Runs on a pseudo-terminal; skipped where none can be had.
class TerminalTest : public EndToEndTest {
 protected:
  void SetUp() override {
    if (const std::optional<std::string> why = WhyNoPseudoTerminal()) GTEST_SKIP() << *why;
  }
};

// Each failing run below ends with a check that no output and no temporary
// file remain, and that a file of the output's name is as it was.
class FailingRunTest : public EndToEndTest {
 protected:
  void ExpectNothingWritten(const std::vector<std::string>& inputs, const std::string& output) {
    EXPECT_EQ(ReadFile(work_ / output), "old output");
    std::vector<std::string> expected = inputs;
    expected.push_back(output);
    expected.push_back("qelm.key");
    EXPECT_EQ(OtherFiles(expected), std::vector<std::string>{});
    fs::remove(work_ / output);
  }

  // Runs with `input` in work/, where `output` holds an old output.
  RunResult RunFailing(const std::string& input, const std::string& output) {
    WriteFile(work_ / output, "old output");
    return Execute(Options({input}));
  }

  // Waits until process `pid` writes its output beside `input` in work/,
  // which need not have a name there.
  void WaitForOutput(pid_t pid, const std::string& input) const {
    bool writing = false;
    for (int i = 0; i < 10000 && !writing; ++i) {
      writing = OutputSizeIn(pid, work_, work_ / input).has_value();
      if (!writing) usleep(100);
    }
    EXPECT_TRUE(writing);
  }

  std::string EncryptedSample() {
    WriteFile(work_ / "sample.txt", RandomBytes(100, 7));
    EXPECT_EQ(Execute(Options({"sample.txt"})).exit_code, 0);
    fs::remove(work_ / "sample.txt");
    const std::string encrypted = ReadFile(work_ / "sample.QELM");
    fs::remove(work_ / "sample.QELM");
    return encrypted;
  }

  FailingRunTest() { WriteKeyFile("failing", work_); }

  // For runs as nobody, who then owns the private key file.
  void GiveKeyFileToNobody() const {
    ASSERT_EQ(chown((work_ / "qelm.key").c_str(), kNobody, kNobody), 0);
  }
};

inline const std::string kKeyLines = "Initializing key, original key length = 7\n"
                              "Trimmed by RC4, key length = 56\n";

}  // namespace qelm::testing

#endif  // QELM_TESTS_END_TO_END_H_
