#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

// The q-th quantile (q from 0 to 1, 0.99 for p99) of the values by the nearest rank: the
// smallest value that at least q of them do not exceed, always one of the values measured and
// never a blend of two. q of 0 gives the smallest; an empty list gives 0. The values are taken
// by copy and sorted here, so callers need not sort.
template <typename T>
double Percentile(std::vector<T> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  // The rank is counted from 1. A hair below q * n keeps 0.99 * 100 (a float a hair above 99)
  // at rank 99.
  const double rank = std::ceil(q * n - 1e-9);
  const std::size_t i = rank <= 1 ? 0 : std::min(values.size(), static_cast<std::size_t>(rank)) - 1;
  return static_cast<double>(values[i]);
}

}  // namespace bench
