// The file a run writes does not depend on the cipher kernels it ran: files
// written with the portable kernels decrypt with the ones chosen for this
// processor, and the other way round.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/end_to_end.h"

namespace qelm::testing {
namespace {

TEST_F(EndToEndTest, PortableAndChosenKernelsReadEachOthersFiles) {
  WriteKeyFile("kernel key", work_);
  // Three full chunks and a tail that ends inside a batch of every kernel.
  const std::string content = RandomBytes(3 * 45056 + 1003, 10);
  for (const bool portable_encrypts : {true, false}) {
    SCOPED_TRACE(portable_encrypts ? "portable encrypts" : "portable decrypts");
    RunOptions encrypt = Options({"data.bin"});
    RunOptions decrypt = Options({"data.QELM"});
    (portable_encrypts ? encrypt : decrypt).environment["QELM_KERNELS"] = "portable";

    WriteFile(work_ / "data.bin", content);
    ASSERT_EQ(Execute(encrypt).exit_code, 0);
    fs::remove(work_ / "data.bin");
    ASSERT_EQ(Execute(decrypt).exit_code, 0);
    EXPECT_EQ(ReadFile(work_ / "data.bin"), content);
    fs::remove(work_ / "data.QELM");
  }
}

}  // namespace
}  // namespace qelm::testing
