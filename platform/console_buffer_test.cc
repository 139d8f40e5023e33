/*
 * Tests ConsoleBuffer against a sink that appends to a global screen string and counts its calls;
 * both are reset before each test, so each test sees only its own output.
 */
#include "platform/console_buffer.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace qelm::platform {
namespace {

std::string screen;
int writes = 0;

void ToScreen(std::string_view text) {
  screen.append(text);
  ++writes;
}

class ConsoleBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.clear();
    writes = 0;
  }
  ConsoleBuffer buffer_{ToScreen};
};

TEST_F(ConsoleBufferTest, TextWaitsForTheLineEndAndArrivesInOneWrite) {
  buffer_.Write("Scrambling: ");
  buffer_.Write("Output File = a.QELM");
  EXPECT_EQ(screen, "");
  buffer_.EndLine();
  EXPECT_EQ(screen, "Scrambling: Output File = a.QELM" + std::string(kLineEnd));
  EXPECT_EQ(writes, 1);
}

TEST_F(ConsoleBufferTest, FlushPushesTextWithoutEndingTheLine) {
  buffer_.Write("Decrypt: ");
  buffer_.Flush();
  EXPECT_EQ(screen, "Decrypt: ");
}

// The 10000 characters exceed the 4096-byte buffer. The sink gets 4096, then 4096, then the last
// 1808 on Flush, which is three writes.
TEST_F(ConsoleBufferTest, TextLongerThanTheBufferArrivesWholeAndInOrder) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  buffer_.Write(text.substr(0, 4000));
  buffer_.Write(text.substr(4000));
  buffer_.Flush();
  EXPECT_EQ(screen, text);
  EXPECT_GT(writes, 1);
}

}  // namespace
}  // namespace qelm::platform
