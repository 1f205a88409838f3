// The frame pacer: a frame's generation against the presented one, and a refresh between two
// presents.
#include "platform/hosts/frame_pacer.h"

#include <algorithm>

#include "platform/display/frame.h"

namespace platform {

bool FramePacer::pending() const {
  return on_ && (must_present_ || display_generation() != presented_generation_);
}

void FramePacer::presented(int64_t now_us, uint64_t generation) {
  last_present_us_ = now_us;
  presented_generation_ = generation;
  must_present_ = false;
}

int FramePacer::wait_ms(int64_t now_us, int limit_ms) const {
  if (!pending()) return limit_ms;
  const int64_t left_us = refresh_us_ - (now_us - last_present_us_);
  return static_cast<int>(std::clamp<int64_t>((left_us + 999) / 1000, 0, limit_ms));
}

}  // namespace platform
