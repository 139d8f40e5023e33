// The key never reaches the disk through the process: no core dump of a run,
// no reading of its memory by the user's other programs, and nothing of the
// key left in its memory once the run has ended, however it ended.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/key_conditioning.h"
#include "tests/cipher_setup.h"
#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

// Why a process that may be dumped leaves no core dump here when SIGQUIT ends
// it (the system's core pattern may send dumps nowhere); nothing when it does.
// The dump of a short sleep goes wherever the pattern says: `dir` for a plain
// name, a collector for a pipe.
std::optional<std::string> WhyNoCoreDumpsHere(const fs::path& dir) {
  const pid_t pid = fork();
  if (pid < 0) return std::string("fork: ") + std::strerror(errno);
  if (pid == 0) {
    const rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    signal(SIGQUIT, SIG_DFL);
    if (chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_CORE, &unlimited) != 0) _exit(1);
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(2);
  }
  usleep(100000);
  kill(pid, SIGQUIT);
  int status = 0;
  waitpid(pid, &status, 0);
  for (const std::string& name : NamesIn(dir)) {
    if (name.starts_with("core")) fs::remove(dir / name);
  }
  if (WIFSIGNALED(status) && WCOREDUMP(status)) return std::nullopt;
  std::ifstream pattern("/proc/sys/kernel/core_pattern");
  std::string line;
  std::getline(pattern, line);
  return "this system takes no core dumps (core_pattern " + line + ")";
}

// The case a user may meet: core dumps allowed, as many developers have them,
// and Ctrl+\ while a large file is encrypted. The run still ends by the signal
// with nothing left behind, and no dump is taken, wherever it would have gone.
TEST_F(FailingRunTest, QuitWithCoreDumpsAllowedLeavesNoCoreDump) {
  if (const std::optional<std::string> why = WhyNoCoreDumpsHere(work_)) GTEST_SKIP() << *why;
  {
    std::ofstream file(work_ / "big.bin");
  }
  fs::resize_file(work_ / "big.bin", 128 * 1024 * 1024);
  RunOptions options = Options({"big.bin"});
  options.core_size_limit = RLIM_INFINITY;
  const auto quit = [&](pid_t pid, int) {
    WaitForOutput(pid, "big.bin");
    kill(pid, SIGQUIT);
  };
  options.steps = {{"Scrambling: ", quit}};
  WriteFile(work_ / "big.QELM", "old output");
  const RunResult result = Execute(options);
  EXPECT_EQ(result.steps_taken, 1u);
  EXPECT_EQ(result.signal, SIGQUIT);
  EXPECT_FALSE(result.core_dumped);
  ExpectNothingWritten({"big.bin"}, "big.QELM");
}

// Whether a process of the user nobody (or of this user, when not root) may
// open the memory of process `pid`; an error number when it may not.
int OpenMemoryAsTheSameUser(pid_t pid) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(255);
    }
    const std::string path = "/proc/" + std::to_string(pid) + "/mem";
    const int fd = open(path.c_str(), O_RDONLY);
    _exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// A run of an unprivileged user is closed to that user's other processes: it
// may not be dumped (its /proc entries belong to root) and its memory cannot
// be opened. Its output is
// still written without a name through /proc/self/fd, which the run's own
// threads may use, and named once complete.
TEST_F(FailingRunTest, RunIsClosedToTheUsersOtherProcesses) {
  fs::permissions(work_, fs::perms::all);
  RunOptions options = Options({"big.bin"});
  options.as_nobody = geteuid() == 0;
  if (const auto why = options.as_nobody ? WhyNobodyCannotRunIn(work_) : std::nullopt) {
    GTEST_SKIP() << *why;
  }
  if (options.as_nobody) GiveKeyFileToNobody();
  const std::string content = RandomBytes(64 * 1024 * 1024, 25);
  WriteFile(work_ / "big.bin", content);
  const std::vector<std::string> before = NamesIn(work_);
  const auto look_while_writing = [&](pid_t pid, int) {
    WaitForOutput(pid, "big.bin");
    // The system gives the entries of a process that may not be dumped to root.
    struct stat status = {};
    ASSERT_EQ(stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u) << "the run may be dumped";
    EXPECT_EQ(OpenMemoryAsTheSameUser(pid), EACCES);
    EXPECT_EQ(NamesIn(work_), before);
  };
  options.steps = {{"Scrambling: ", look_while_writing}};
  const RunResult result = Execute(options);
  EXPECT_EQ(result.steps_taken, 1u);
  ASSERT_EQ(result.exit_code, 0) << result.output << result.errors;
  EXPECT_EQ(OtherFiles({"big.bin", "big.QELM", "qelm.key"}), std::vector<std::string>{});
  fs::remove(work_ / "big.bin");
  options.arguments = {"big.QELM"};
  options.steps.clear();
  ASSERT_EQ(Execute(options).exit_code, 0);
  EXPECT_TRUE(ReadFile(work_ / "big.bin") == content);
}

// What a run keeps of `pass_phrase` while it works, each as the bytes that
// stand in memory: the key text, the conditioned key, the P-array, the first
// words of an S-box and the first plane of it the byte-plane kernel builds.
class KeyMaterial : public BlowfishCbcCrypt {
 public:
  static std::string SecretLines(const std::string& pass_phrase) {
    const ShortString key = ConditionKey(pass_phrase);
    const KeyMaterial schedule = Crypt::Make<KeyMaterial>(key, TestSetup());
    std::string plane;
    for (std::size_t i = 0; i < 64; ++i) plane += static_cast<char>(schedule.SBoxes[0][i]);
    return Line("key-text", pass_phrase) + Line("conditioned-key", key.view()) +
           Line("p-array", Bytes(schedule.PArray, 18)) +
           Line("s-box", Bytes(schedule.SBoxes[0], 16)) + Line("byte-plane", plane);
  }

  static std::string Line(const std::string& name, std::string_view bytes) {
    std::string line = name + " ";
    for (const char byte : bytes) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
      line += pair;
    }
    return line + "\n";
  }

 private:
  static std::string Bytes(const std::uint32_t* words, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(words), 4 * count);
  }
};

// Each way a run ends after it holds a secret, with the program's own code
// searching its memory once the run is over (tests/wiped_run.cc): no trace of
// the key text, the key or the cipher's tables is left, neither on the stack
// nor in the threads' stacks, the heap or static memory.
TEST_F(EndToEndTest, EveryEndingWipesTheKey) {
  if (const std::optional<std::string> why = WhyNoPseudoTerminal()) GTEST_SKIP() << *why;
  const fs::path program = InstallProgram(bin_, "qelm", QELM_WIPED_RUN);
  const std::string content = RandomBytes(3 * 1024 * 1024 + 5, 26);
  WriteFile(work_ / "big.bin", content);
  struct Case {
    std::string name;
    std::string argument;
    std::string key_line;  // the key file's, none when empty
    std::string piped;     // the pass phrase piped in, none when empty
    std::vector<std::string> typed;
    int exit_code;
  };
  const std::string pass_phrase = "Wiped pass phrase 4711";
  for (const Case& c : {
           Case{"key file, encryption", "big.bin", pass_phrase + "\nsecond line", "", {}, 0},
           Case{"piped, decryption on two threads", "big.QELM", "", pass_phrase, {}, 0},
           Case{"piped, wrong key refused", "big.QELM", "", pass_phrase + "!", {}, 86},
           Case{"piped, missing input", "none.bin", "", pass_phrase, {}, 2},
           Case{"typed twice", "big.bin", "", "", {pass_phrase, pass_phrase}, 0},
           Case{"typed twice, differing", "big.bin", "", "", {pass_phrase, pass_phrase + "?"}, 1},
       }) {
    SCOPED_TRACE(c.name);
    fs::remove(work_ / "qelm.key");
    if (!c.key_line.empty()) WriteKeyFile(c.key_line, work_);
    std::string secrets = KeyMaterial::SecretLines(pass_phrase);
    for (const std::string& other : c.typed) secrets += KeyMaterial::SecretLines(other);
    if (!c.piped.empty()) secrets += KeyMaterial::SecretLines(c.piped);
    // The environment stays in memory: the search must see it.
    const std::string control = "QELM_SECRETS=" + (root_ / "secrets").string();
    WriteFile(root_ / "secrets", secrets + KeyMaterial::Line("control", control));

    RunOptions options = Options({c.argument});
    options.program = program;
    options.environment["QELM_SECRETS"] = (root_ / "secrets").string();
    options.environment["QELM_THREADS"] = "2";
    // The sanitizer's stack frames that outlive their calls are not the program's.
    options.environment["ASAN_OPTIONS"] = "detect_stack_use_after_return=0";
    if (!c.piped.empty()) options.input = c.piped + "\n";
    if (!c.typed.empty()) {
      options.terminal_columns = 80;
      options.steps = {TypeAfter(kPrompt + "\r\n", c.typed[0] + "\r"),
                       TypeAfter(kRepeatPrompt + "\r\n", c.typed[1] + "\r")};
    }
    const RunResult result = Execute(options);
    const std::string reported = result.output + result.errors;
    EXPECT_EQ(result.exit_code, c.exit_code) << reported;
    EXPECT_NE(reported.find("trace of control at "), std::string::npos) << reported;
    std::istringstream lines(reported);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(!line.starts_with("trace of ") || line.starts_with("trace of control "))
          << line;
    }
  }
  EXPECT_TRUE(ReadFile(work_ / "big.bin") == content);
}

}  // namespace
}  // namespace qelm::testing
