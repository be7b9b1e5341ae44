// The benchmarks' measures: the 95th percentile of a run's samples.
#pragma once

#include <algorithm>
#include <vector>

inline double P95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(0.95 * static_cast<double>(v.size() - 1))];
}
