// The seeded random generator: reproducible, and its ranges as documented.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/random.h"

namespace tramvolta::platform {
namespace {

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> first, second, third;
  for (int i = 0; i < 100; ++i) {
    first.push_back(a.Range(0, 1000));
    second.push_back(b.Range(0, 1000));
    third.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);
  // Pinned values: a change of generator or mapping would change every recorded run.
  Random pinned(1);
  EXPECT_EQ(pinned.NextU32(), 2415000151u);
}

TEST(Random, WholeNumbersAreInHalfOpenRange) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = random.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(random.Range(5, 5), 5);  // an empty range gives its start
  EXPECT_EQ(random.Range(5, 1), 5);
  for (int i = 0; i < 100; ++i) {
    int v = random.Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(v, INT32_MAX);
  }
}

TEST(Random, FloatsAreInClosedRange) {
  Random random(9);
  float low = 1, high = 0;
  for (int i = 0; i < 5000; ++i) {
    float v = random.Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace tramvolta::platform
