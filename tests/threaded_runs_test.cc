// Large files are decrypted on several threads and encrypted with a thread
// that reads and writes beside the chain: the files are the same whatever the
// thread count (QELM_THREADS), and a failure in any thread ends the run as on
// one thread, leaving nothing behind.

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/key_conditioning.h"
#include "container/format.h"
#include "tests/cipher_setup.h"
#include "tests/end_to_end.h"
#include "tests/terminal_text.h"

namespace qelm::testing {
namespace {

constexpr std::size_t kChunk = 45056;
const char kKey[] = "threaded runs";

// The body a single chain gives for `plain` under the IV the trailer holds.
std::string ExpectedBody(const std::string& plain, const std::string& trailer) {
  const BodyLayout layout = LayoutFor(static_cast<std::int32_t>(plain.size()));
  std::vector<std::uint32_t> words(static_cast<std::size_t>(layout.body / 4));
  char* const bytes = reinterpret_cast<char*>(words.data());
  std::copy(plain.begin(), plain.end(), bytes);
  std::copy_n(trailer.begin(), layout.pad, bytes + plain.size());
  BlowfishCbcCrypt cipher = Crypt::Make<BlowfishCbcCrypt>(ConditionKey(kKey), TestSetup());
  std::uint32_t iv[2];
  std::memcpy(iv, trailer.data(), sizeof iv);
  cipher.SetIV({iv[0], iv[1]});
  cipher.ResetChain();
  for (std::size_t at = 0; at < words.size(); at += kChunk / 4) {
    cipher.EnCrypt(words.data() + at,
                   static_cast<std::int16_t>(std::min(kChunk / 4, words.size() - at)));
  }
  return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

class ThreadedRunsTest : public FailingRunTest {
 protected:
  ThreadedRunsTest() { WriteKeyFile(kKey, work_); }

  RunOptions WithThreads(const std::string& input, const std::optional<std::string>& threads) {
    RunOptions options = Options({input});
    if (threads) options.environment["QELM_THREADS"] = *threads;
    return options;
  }
};

// Lengths around the ends of batches of 9, 15 and 23 chunks, the sizes that
// 5, 3 and 1 or 2 threads use.
TEST_F(ThreadedRunsTest, SameFilesOnAnyThreadCount) {
  std::vector<std::size_t> lengths = {0, 7, kChunk};
  for (const std::size_t chunks : {9, 15, 23, 46}) {
    for (const std::size_t length : {chunks * kChunk - 1, chunks * kChunk, chunks * kChunk + 8}) {
      lengths.push_back(length);
    }
  }
  lengths.push_back(47 * kChunk + 5);
  const std::vector<std::optional<std::string>> encrypting_on = {std::nullopt, "1", "2"};
  const std::vector<std::optional<std::string>> decrypting_on = {std::nullopt, "1", "2", "3", "5"};
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::string plain = RandomBytes(length, static_cast<unsigned>(length));
    for (const std::optional<std::string>& threads : encrypting_on) {
      SCOPED_TRACE("encrypting on " + threads.value_or("automatic"));
      WriteFile(work_ / "t.bin", plain);
      ASSERT_EQ(Execute(WithThreads("t.bin", threads)).exit_code, 0);
      const std::string encrypted = ReadFile(work_ / "t.QELM");
      ASSERT_GE(encrypted.size(), TrailerLength);
      const std::string trailer = encrypted.substr(encrypted.size() - TrailerLength);
      EXPECT_TRUE(encrypted.substr(0, encrypted.size() - TrailerLength) ==
                  ExpectedBody(plain, trailer));
    }
    fs::remove(work_ / "t.bin");
    for (const std::optional<std::string>& threads : decrypting_on) {
      SCOPED_TRACE("decrypting on " + threads.value_or("automatic"));
      ASSERT_EQ(Execute(WithThreads("t.QELM", threads)).exit_code, 0);
      EXPECT_TRUE(ReadFile(work_ / "t.bin") == plain);
      fs::remove(work_ / "t.bin");
    }
  }
}

struct FailingCase {
  std::string input;
  std::string output;
  std::string threads;
};

// The output lies on a file system of its own, too small for it, in a mount
// namespace of this test's process.
TEST_F(ThreadedRunsTest, FullDiskInAnyThread) {
  WriteFile(root_ / "big.bin", RandomBytes(3 * 1024 * 1024, 3));
  ASSERT_EQ(Execute(Options({"../big.bin"})).exit_code, 0);
  fs::rename(work_ / "big.QELM", root_ / "big.QELM");
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", work_.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  WriteKeyFile(kKey, work_);
  for (const FailingCase& c : {
           FailingCase{"../big.bin", "big.QELM", "1"},
           FailingCase{"../big.bin", "big.QELM", "2"},
           FailingCase{"../big.QELM", "big.bin", "1"},
           FailingCase{"../big.QELM", "big.bin", "2"},
           FailingCase{"../big.QELM", "big.bin", "3"},
       }) {
    SCOPED_TRACE(c.input + " on " + c.threads);
    WriteFile(work_ / c.output, "old output");
    const RunResult result = Execute(WithThreads(c.input, c.threads));
    EXPECT_NE(result.output.find(": \nRuntime error 112 at 0x"), std::string::npos) << result.output;
    EXPECT_EQ(result.exit_code, 112);
    ExpectNothingWritten({}, c.output);
  }
  umount2(work_.c_str(), MNT_DETACH);
}

// A sparse file of about 1 GiB, or its encrypted form with a body of zeros:
// large enough that the run is still in its body when the test stops it. Its
// length is whole chunks, so there are no check bytes for the zeros to fail.
void WriteLargeInput(const fs::path& path, bool encrypted) {
  constexpr std::int32_t kLength = ChunkSize * 23832;
  const BodyLayout layout = LayoutFor(kLength);
  WriteFile(path, "");
  fs::resize_file(path, static_cast<std::uintmax_t>(encrypted ? layout.body : kLength));
  if (!encrypted) return;
  const TrailerBytes trailer = Encode({{1, 2}, FormatVersion, {'b', 'i', 'n'}, kLength});
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(trailer.data()), trailer.size());
}

// The program is stopped once its body is under way (the percentage shows on
// a terminal), its input cut short, and let go on.
TEST_F(ThreadedRunsTest, InputCutShortInAnyThread) {
  for (const FailingCase& c : {
           FailingCase{"../large.bin", "large.QELM", "1"},
           FailingCase{"../large.bin", "large.QELM", "2"},
           FailingCase{"../large.QELM", "large.bin", "1"},
           FailingCase{"../large.QELM", "large.bin", "2"},
           FailingCase{"../large.QELM", "large.bin", "3"},
       }) {
    SCOPED_TRACE(c.input + " on " + c.threads);
    const fs::path input = work_ / c.input;
    WriteLargeInput(input, c.input.ends_with(".QELM"));
    WriteFile(work_ / c.output, "old output");
    RunOptions options = WithThreads(c.input, c.threads);
    options.terminal_columns = 80;
    const auto shorten_input = [&](pid_t pid, int) {
      kill(pid, SIGSTOP);
      fs::resize_file(input, 1024 * 1024);
      kill(pid, SIGCONT);
    };
    options.steps = {{" 0%", shorten_input}};
    const RunResult result = Execute(options);
    EXPECT_EQ(result.steps_taken, 1u);
    // The percentage is gone before the message, from the text and the screen.
    const std::string ending = "Input File = " + c.input + "\r\n" +
                               (c.output == "large.bin" ? "Decrypt: " : "Scrambling: ") +
                               "\r\n\r\nInput file changed while reading.\r\n";
    EXPECT_TRUE(ApplyErasures(result.output).ends_with(ending)) << result.output;
    EXPECT_TRUE(Screen(result.output).ends_with(Screen(ending))) << result.output;
    EXPECT_EQ(result.exit_code, 101);
    ExpectNothingWritten({}, c.output);
    fs::remove(input);
  }
}

// Where the system starts no thread at all (at most one process for the
// user), the run goes on as on one thread.
TEST_F(ThreadedRunsTest, RunsWhereNoThreadCanStart) {
  fs::permissions(work_, fs::perms::all);
  const std::string plain = RandomBytes(3 * 1024 * 1024 + 5, 11);
  WriteFile(work_ / "n.bin", plain);
  // Replaced by the decryption, as nobody: a file nobody may not write would be refused.
  fs::permissions(work_ / "n.bin", fs::perms(0666));
  for (const std::string input : {"n.bin", "n.QELM"}) {
    SCOPED_TRACE(input);
    RunOptions options = WithThreads(input, "4");
    options.program = "/bin/sh";
    options.arguments = {"-c", "ulimit -p 1 && exec \"$0\" \"$@\"", program_.string(), input};
    // Root is not held to the limit.
    options.as_nobody = geteuid() == 0;
    if (options.as_nobody) GiveKeyFileToNobody();
    // The leak checker of a sanitized build needs a thread of its own.
    options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    const RunResult result = Execute(options);
    EXPECT_EQ(result.exit_code, 0) << result.output << result.errors;
  }
  EXPECT_TRUE(ReadFile(work_ / "n.bin") == plain);
}

}  // namespace
}  // namespace qelm::testing
