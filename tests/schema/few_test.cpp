// Few keeps its first elements in place and all of them in a vector past
// that; either way it reads as one sequence in order, also once moved.
#include "schema/few.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Ints = few::Few<std::unique_ptr<int>, 2>;

std::vector<int> values(const Ints& s) {
  std::vector<int> out;
  for (const std::unique_ptr<int>& p : s) out.push_back(*p);
  return out;
}

std::vector<int> upto(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(i);
  return out;
}

TEST(Few, ReadsInOrderInPlaceAndPastIt) {
  for (int n = 0; n <= 5; ++n) {
    Ints pushed;
    std::vector<std::unique_ptr<int>> given;
    for (int i = 0; i < n; ++i) {
      pushed.push_back(std::make_unique<int>(i));
      given.push_back(std::make_unique<int>(i));
    }
    Ints from_vector(std::move(given));
    Ints reserved;
    reserved.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) reserved.emplace_back(std::make_unique<int>(i));
    EXPECT_EQ(values(pushed), upto(n)) << n;
    EXPECT_EQ(values(from_vector), upto(n)) << n;
    EXPECT_EQ(values(reserved), upto(n)) << n;
    EXPECT_EQ(pushed.view().size(), static_cast<std::size_t>(n));

    Ints moved(std::move(pushed));
    EXPECT_EQ(values(moved), upto(n)) << n;
    EXPECT_TRUE(pushed.empty());
    pushed = std::move(moved);
    EXPECT_EQ(values(pushed), upto(n)) << n;
    EXPECT_TRUE(moved.empty());
  }
}

}  // namespace
