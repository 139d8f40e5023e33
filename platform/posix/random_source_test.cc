#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace qelm::platform {
namespace {

// The longest run of bytes equal to `fill`.
std::size_t LongestRunOf(const std::vector<unsigned char>& bytes, unsigned char fill) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const unsigned char byte : bytes) {
    run = byte == fill ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// More than one system call's worth, with a guard byte after the end.
TEST(RandomSourceTest, FillsEveryByteAskedForAndNoMore) {
  constexpr std::size_t kCount = 1 << 20;
  for (const unsigned char fill : {0x00, 0xFF}) {
    SCOPED_TRACE(int{fill});
    std::vector<unsigned char> bytes(kCount + 1, fill);
    ASSERT_EQ(RandomBytes(bytes.data(), kCount), kNoError);
    EXPECT_EQ(bytes.back(), fill);
    bytes.pop_back();
    // Eight bytes in a row left as they were would be a gap in the filling.
    EXPECT_LT(LongestRunOf(bytes, fill), 8u);
    std::array<bool, 256> seen = {};
    for (const unsigned char byte : bytes) seen[byte] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  }
}

TEST(RandomSourceTest, SuccessiveFillsDifferAndAnEmptyOneTouchesNothing) {
  std::array<unsigned char, 16> first = {};
  std::array<unsigned char, 16> second = {};
  ASSERT_EQ(RandomBytes(first.data(), first.size()), kNoError);
  ASSERT_EQ(RandomBytes(second.data(), second.size()), kNoError);
  EXPECT_NE(first, second);
  std::array<unsigned char, 1> untouched = {0x5A};
  EXPECT_EQ(RandomBytes(untouched.data(), 0), kNoError);
  EXPECT_EQ(untouched[0], 0x5A);
}

// Makes every getrandom call of this process fail with ENOSYS, as in a
// sandbox that does not know the call.
bool DenyGetrandom() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool CanDenyGetrandom() {
  const pid_t pid = fork();
  if (pid == 0) std::_Exit(DenyGetrandom() ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Going on with bytes that are not random would repeat IVs unnoticed: a
// failing source is reported (162, a general failure) for the run to end on.
TEST(RandomSourceDeathTest, ARandomSourceThatFailsSaysSo) {
  if (!CanDenyGetrandom()) GTEST_SKIP() << "system calls cannot be filtered here (seccomp)";
  EXPECT_EXIT(
      {
        DenyGetrandom();
        unsigned char bytes[8];
        std::_Exit(RandomBytes(bytes, sizeof bytes));
      },
      ::testing::ExitedWithCode(162), "");
}

}  // namespace
}  // namespace qelm::platform
