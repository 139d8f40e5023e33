#include "cipher/file_words.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qelm {
namespace {

// Whatever the machine's byte order, the first file byte is a word's least
// significant byte, and the bytes come back as they were.
TEST(FileWordsTest, FileBytesAreLittleEndianWords) {
  const unsigned char bytes[8] = {0x00, 0x01, 0x02, 0x03, 0xFC, 0xFD, 0xFE, 0xFF};
  std::uint32_t words[2];
  std::memcpy(words, bytes, sizeof bytes);
  WordsFromFile(words, 2);
  EXPECT_EQ(words[0], 0x03020100u);
  EXPECT_EQ(words[1], 0xFFFEFDFCu);
  WordsToFile(words, 2);
  EXPECT_EQ(std::memcmp(words, bytes, sizeof bytes), 0);
}

TEST(FileWordsTest, OnlyTheCountedWordsChange) {
  const unsigned char bytes[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
  std::uint32_t words[2];
  std::memcpy(words, bytes, sizeof bytes);
  const std::uint32_t second = words[1];
  WordsFromFile(words, 1);
  EXPECT_EQ(words[0], 0x40302010u);
  EXPECT_EQ(words[1], second);
}

}  // namespace
}  // namespace qelm
