#include "cipher/key_conditioning.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/hex.h"

namespace qelm {
namespace {

using testing::Hex;

TEST(ConditionKeyTest, KnownAnswers) {
  struct Case {
    const char* pass_phrase;
    const char* key;
  };
  // "secret" comes after "K" as well as first, so state left over from an
  // earlier call would show.
  const Case cases[] = {
      {"secret",
       "426f67062acbd03a11d59fdc7acba8c9a09f3d74da77380979f72c67be3c582801162c11ff2aefd04e76f98afae"
       "52961c01aa26a74cc3444"},
      {"K",
       "016a2d5d1656f5ed89b7eed31c45a335082a7a154a403e41aafff78d20cffdf78b5de20acb2f645283abc996c42"
       "cf4b996ceaf50b30e23ce"},
      {"secret",
       "426f67062acbd03a11d59fdc7acba8c9a09f3d74da77380979f72c67be3c582801162c11ff2aefd04e76f98afae"
       "52961c01aa26a74cc3444"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(ConditionKey(c.pass_phrase).view()), c.key) << c.pass_phrase;
  }
}

TEST(ConditionKeyTest, EveryPassPhraseLengthGivesFiftySixBytes) {
  // Bytes of every value, so that keys with NUL bytes and bytes above 127
  // occur both in pass phrases and in results.
  std::set<std::string> keys;
  ShortString pass_phrase;
  for (int length = 1; length <= 255; ++length) {
    pass_phrase += static_cast<char>(length * 37);
    const ShortString key = ConditionKey(pass_phrase);
    ASSERT_EQ(key.size(), ConditionedKeyLength) << "length " << length;
    keys.insert(std::string(key.view()));
  }
  EXPECT_EQ(keys.size(), 255u);
}

TEST(ConditionKeyTest, PassPhraseBytesAreTakenAsTheyAre) {
  const std::set<std::string> keys = {
      std::string(ConditionKey("secret").view()),
      std::string(ConditionKey("Secret").view()),
      std::string(ConditionKey("secret ").view()),
      std::string(ConditionKey(" secret").view()),
  };
  EXPECT_EQ(keys.size(), 4u);
}

}  // namespace
}  // namespace qelm
