#include "platform/secret_memory.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/posix/interrupts.h"

namespace qelm::platform {
namespace {

// A signal that ends the program wipes the secrets held at that moment; one
// released before is wiped already, and other memory is left alone. The
// memory is shared with the child that is signalled, so that what its handler
// left can be seen here once it has gone.
TEST(SecretMemoryTest, InterruptWipesWhatIsHeld) {
  constexpr std::size_t kSize = 4096;
  void* const shared =
      mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  char* const held = static_cast<char*>(shared);
  char* const released = held + 64;
  char* const other = held + 128;
  constexpr std::string_view kText = "a secret of 24 bytes....";
  for (char* at : {held, released, other}) std::memcpy(at, kText.data(), kText.size());

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    posix::InstallInterruptHandlers();
    { const HeldSecret scope(released, kText.size()); }
    HoldSecret(held, kText.size());
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(std::string_view(held, kText.size()), std::string(kText.size(), '\0'));
  EXPECT_EQ(std::string_view(released, kText.size()), std::string(kText.size(), '\0'));
  EXPECT_EQ(std::string_view(other, kText.size()), kText);
  munmap(shared, kSize);
}

}  // namespace
}  // namespace qelm::platform
