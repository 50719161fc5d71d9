// uniq keeps, of each group of same-named columns, the last one; unnamed
// columns always stay. Small schemas take a path of their own.
#include <gtest/gtest.h>

#include "schema/ra.h"

namespace {

using sql::Type;

TEST(Uniq, KeepsTheLastOfEachNameAndEveryUnnamedColumn) {
  ra::Schema s = {ra::attr("a", Type::Int), ra::attr("", Type::Int), ra::attr("b", Type::Int),
                  ra::attr("", Type::Text), ra::attr("a", Type::Text)};
  ra::Schema expected = {ra::attr("", Type::Int), ra::attr("b", Type::Int), ra::attr("", Type::Text),
                         ra::attr("a", Type::Text)};
  EXPECT_EQ(ra::schema::uniq(s), expected);
  // The same with enough columns in front to take the indexed path.
  ra::Schema wide, wide_expected;
  for (int i = 0; i < 40; ++i) wide.push_back(ra::attr("c" + std::to_string(i), Type::Int));
  wide_expected = wide;
  wide.insert(wide.end(), s.begin(), s.end());
  wide_expected.insert(wide_expected.end(), expected.begin(), expected.end());
  EXPECT_EQ(ra::schema::uniq(wide), wide_expected);
}

}  // namespace
