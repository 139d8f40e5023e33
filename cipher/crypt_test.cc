/*
 * Tests what the cipher family's abstract defaults write while objects are built and used. Console
 * output is captured and split into lines for comparison. Building `Crypt` reports only `Init`.
 * `BlockCrypt` reaches the root `Build` and two `EnCrypt` calls. The full Blowfish CBC cipher
 * writes nothing. Calling operations on the first two reports each unimplemented one and leaves
 * the buffer unchanged.
 */
#include "cipher/crypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/block_crypt.h"
#include "cipher/blowfish_cbc_crypt.h"
#include "cipher/key_conditioning.h"
#include "tests/cipher_setup.h"

namespace qelm {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Dropping '\r' makes lines compare equal whether the console ends them with CRLF or LF; a final
// unterminated line is still kept.
std::vector<std::string> CapturedLines() {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : GetCapturedStdout()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Report(const std::string& operation) {
  return "ERROR! Abstract Method Called: \"" + operation + "\"";
}

TEST(CryptTest, InitialisingReportsTheAbstractCallsOnTheFinalType) {
  CaptureStdout();
  const Crypt crypt = Crypt::Make<Crypt>("key", TestSetup());
  EXPECT_EQ(CapturedLines(), std::vector<std::string>{Report("Crypt.Init")});

  // Build once, then SeedIV's two encryptions.
  CaptureStdout();
  // `BlockCrypt`'s `Init` calls `Build` and then encrypts twice through the final type, which
  // inherits the root's defaults.
  const BlockCrypt block_crypt = Crypt::Make<BlockCrypt>("key", TestSetup());
  EXPECT_EQ(CapturedLines(),
            (std::vector<std::string>{Report("Crypt.Build"), Report("Crypt.EnCrypt"),
                                      Report("Crypt.EnCrypt")}));

  CaptureStdout();
  const BlowfishCbcCrypt cipher = Crypt::Make<BlowfishCbcCrypt>(ConditionKey("key"), TestSetup());
  // The Blowfish CBC type overrides every operation used during construction, so nothing is
  // written.
  EXPECT_EQ(CapturedLines(), std::vector<std::string>{});
}

TEST(CryptTest, AbstractOperationsReportAndLeaveTheBufferAlone) {
  CaptureStdout();
  Crypt crypt = Crypt::Make<Crypt>("key", TestSetup());
  BlockCrypt block_crypt = Crypt::Make<BlockCrypt>("key", TestSetup());
  // This discards the construction reports so that only the calls below are compared.
  GetCapturedStdout();

  struct Case {
    Crypt* object;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {&crypt, {Report("Crypt.EnCrypt"), Report("Crypt.DeCrypt"), Report("Crypt.Done")}},
      {&block_crypt, {Report("Crypt.EnCrypt"), Report("Crypt.DeCrypt")}},
  };
  for (const Case& c : cases) {
    std::uint32_t buffer[4] = {1, 2, 3, 4};
    CaptureStdout();
    c.object->EnCrypt(buffer, 4);
    c.object->DeCrypt(buffer, 4);
    c.object->Done();
    EXPECT_EQ(CapturedLines(), c.reports);
    // The defaults never touch the buffer, so the words keep their values.
    EXPECT_EQ(std::vector<std::uint32_t>(buffer, buffer + 4),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
  }
}

}  // namespace
}  // namespace qelm
