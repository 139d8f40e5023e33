#include "cipher/key_conditioning.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/hex.h"
#include "tests/known_answers.h"

namespace qelm {
namespace {

using testing::Hex;

// Twice through, so that each answer also follows the other and state left
// over from an earlier call would show.
TEST(ConditionKeyTest, KnownAnswers) {
  for (int round = 0; round < 2; ++round) {
    for (const testing::ConditionedKey& c : testing::kConditionedKeys) {
      EXPECT_EQ(Hex(ConditionKey(c.pass_phrase).view()), c.key) << c.pass_phrase;
    }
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
