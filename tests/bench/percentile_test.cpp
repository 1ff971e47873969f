// The benchmarks' one percentile: the nearest rank, always a value that was measured.
#include "bench/percentile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<int64_t> OneToHundredShuffled() {
  std::vector<int64_t> values;
  for (int64_t i = 0; i < 100; ++i) values.push_back((i * 37) % 100 + 1);  // 1..100, out of order
  return values;
}

TEST(PercentileTest, TakesTheNearestRank) {
  struct Case {
    std::vector<int64_t> values;
    double q;
    double expected;
  };
  const Case cases[] = {
      {OneToHundredShuffled(), 0.50, 50},
      {OneToHundredShuffled(), 0.90, 90},
      {OneToHundredShuffled(), 0.99, 99},
      {OneToHundredShuffled(), 0.999, 100},
      {OneToHundredShuffled(), 1.0, 100},
      {OneToHundredShuffled(), 0.0, 1},
      {OneToHundredShuffled(), 0.001, 1},
      // Ten values: p99 is the largest, p50 the fifth, p51 the sixth; never a blend of two.
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0.99, 100},
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0.50, 50},
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0.51, 60},
      {{7}, 0.50, 7},
      {{}, 0.99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.values.size() << " values, q " << c.q);
    EXPECT_EQ(bench::Percentile(c.values, c.q), c.expected);
  }
}

TEST(PercentileTest, TakesFractionalValuesAsTheyAre) {
  EXPECT_EQ(bench::Percentile(std::vector<double>{2.5, 0.25, 1.75}, 0.5), 1.75);
}

}  // namespace
