// The compatibility of two people, by the phase and the cosine method.
#include "engine/compatibility.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// The remainder of a by b > 0, 0..b-1 also for a negative a.
int64_t floor_mod(int64_t a, int64_t b) { return ((a % b) + b) % b; }

}  // namespace

double phase_compatibility(int32_t difference, int32_t period) {
  const int64_t r = floor_mod(difference, period);
  const int64_t distance = r < period - r ? r : period - r;
  return 100.0 * (1.0 - 2.0 * static_cast<double>(distance) / static_cast<double>(period));
}

double cosine_compatibility(int32_t difference, int32_t period) {
  // cos(pi (D + kP) / P) = +-cos(pi D / P): the remainder keeps the argument small.
  const double r = static_cast<double>(floor_mod(difference, period));
  return 100.0 * std::fabs(std::cos(std::numbers::pi * r / static_cast<double>(period)));
}
