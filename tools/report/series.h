// A long series thinned for plotting: at most a fixed number of points, keeping the lowest
// and the highest value of each bucket of cycles, so no spike is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace run_report {

struct Thinned {
  std::vector<int64_t> x;
  std::vector<int32_t> y;
};

// All points when there are at most `max_points`; otherwise max_points / 2 buckets of equal
// count, each giving its minimum and its maximum in cycle order.
Thinned thin(const std::vector<int64_t>& x, const std::vector<int32_t>& y, size_t max_points);

}  // namespace run_report
