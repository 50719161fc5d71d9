/*
 * Checks how constant_pieces cuts a text into pieces that each fit one Java class-file constant,
 * under a limit in bytes and one in UTF-16 units, without splitting a character.
 */
#include "gen/java_class.h"

#include <gtest/gtest.h>

namespace {

using java_class::constant_pieces;
using java_class::ConstantLimit;

TEST(JavaClass, ConstantPiecesFitAndKeepCharacters) {
  // In a class file: three bytes and one unit; six bytes (four of UTF-8)
  // and two units; two bytes.
  const std::string euro = "\xE2\x82\xAC";
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::string nul(1, '\0');
  struct Case {
    std::string text;
    ConstantLimit limit;
    std::vector<std::string> pieces;
  };
  // A character that would pass either limit moves whole to the next piece: "a" and the four-byte
  // character make 1 + 6 = 7 bytes, over 6. An empty text still gives one empty piece.
  const Case cases[] = {
      {"", {6, 6}, {""}},
      {"abcdef", {6, 6}, {"abcdef"}},
      {"abcdefg", {6, 6}, {"abcdef", "g"}},
      {"abcdefg", {10, 3}, {"abc", "def", "g"}},
      {"ab" + euro + euro, {6, 6}, {"ab" + euro, euro}},
      {"a" + smile, {6, 6}, {"a", smile}},
      {smile + smile, {12, 3}, {smile, smile}},
      {"abcd" + nul + "e", {6, 6}, {"abcd" + nul, "e"}},
      {"abcde" + nul, {6, 6}, {"abcde", nul}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> got = constant_pieces(c.text, c.limit);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.pieces) << c.text;
  }
}

TEST(JavaClass, ConstantPiecesAtTheClassFileLimits) {
  // With the default limit, 65534 units is the most for a piece, though 65535 bytes fit, as 21845
  // characters of 3 bytes show.
  EXPECT_EQ(constant_pieces(std::string(65534, 'x')).size(), 1u);
  EXPECT_EQ(constant_pieces(std::string(65535, 'x')).size(), 2u);
  std::string euros;
  for (int i = 0; i < 21845; ++i) euros += "\xE2\x82\xAC";  // 65,535 bytes
  EXPECT_EQ(constant_pieces(euros).size(), 1u);
  EXPECT_EQ(constant_pieces(euros + "x").size(), 2u);
}

}  // namespace
