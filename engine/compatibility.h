// The compatibility of two people in one cycle, by two named methods, from the difference of
// their day counts on the same day.
//
// Usage:
//   phase_compatibility(7, 28);    // 50: a quarter of the period apart
//   cosine_compatibility(14, 28);  // 0: half a period apart, the cycles opposite
#pragma once

#include <cstdint>

// Returns the compatibility of two people in one cycle of P > 0 days, 0..100, whose day counts
// differ by difference days: 100 when the cycles are in step, 0 when opposite.
// phase: 100 x (1 - 2d / P), d the distance of difference from its nearest multiple of P.
double phase_compatibility(int32_t difference, int32_t period);
// cosine: 100 x |cos(pi x difference / P)|.
double cosine_compatibility(int32_t difference, int32_t period);
