/*
 * Checks that errno values reach the program's error numbers by way of Windows codes, and that
 * IoErrorFromWindowsCode reports some codes under other numbers, so an expected value can differ
 * from its Windows code.
 */
#include "platform/posix/error_numbers.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace qelm::platform::posix {
namespace {

TEST(ErrorNumbersTest, ErrnoValuesBecomeTheWindowsNumbers) {
  struct Case {
    int errno_value;
    IoError error;
  };
  // ETXTBSY maps to 32, so 5 is expected; EOVERFLOW has no mapping and falls back to 31, reported
  // as 162.
  for (const Case& c : {Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EACCES, 5}, Case{EPERM, 5},
                        Case{EISDIR, 5}, Case{ETXTBSY, 5}, Case{ENOSPC, 112}, Case{EDQUOT, 112},
                        Case{EROFS, 150}, Case{EIO, 162}, Case{EFBIG, 223}, Case{EOVERFLOW, 162},
                        Case{ELOOP, 3}, Case{ENAMETOOLONG, 206}, Case{ENXIO, 152}}) {
    SCOPED_TRACE(c.errno_value);
    EXPECT_EQ(IoErrorFromErrno(c.errno_value), c.error);
  }
}

TEST(ErrorNumbersTest, WindowsCodesAsTheProgramReportsThem) {
  // 18 and 33 come back unchanged, while 19, 31 and 32 come back as other numbers.
  EXPECT_EQ(IoErrorFromWindowsCode(18), 18);
  EXPECT_EQ(IoErrorFromWindowsCode(19), 150);
  EXPECT_EQ(IoErrorFromWindowsCode(31), 162);
  EXPECT_EQ(IoErrorFromWindowsCode(32), 5);
  EXPECT_EQ(IoErrorFromWindowsCode(33), 33);
}

}  // namespace
}  // namespace qelm::platform::posix
