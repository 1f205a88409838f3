// Presenting a changed frame at most once a display refresh: the rule that the window and the
// web page share. The host says when the display is on, when it presented, and when the
// picture must be painted again although the frame is the same; the pacer says when the next
// present is due and so how long the host may sleep before it.
#pragma once

#include <cstdint>

namespace platform {

class FramePacer {
 public:
  explicit FramePacer(int64_t refresh_us) : refresh_us_(refresh_us) {}

  // One display refresh (us), > 0.
  void set_refresh_us(int64_t refresh_us) { refresh_us_ = refresh_us; }
  // The display is on (presents count) or off (nothing is pending).
  void set_on(bool on) { on_ = on; }
  // The picture must be presented again although the frame is the same (exposed, resized).
  void repaint() { must_present_ = true; }

  // A changed frame, or a repaint, waits to be presented.
  bool pending() const;
  // A pending present may be made at now_us: the last lies a refresh back or more.
  bool due(int64_t now_us) const { return pending() && now_us - last_present_us_ >= refresh_us_; }
  // Notes a present that finished at now_us and showed the frame of generation (the frame's
  // display_generation() read before it was composed).
  void presented(int64_t now_us, uint64_t generation);
  // Whole milliseconds to wait before a pending present falls due (rounded up, 0 when due),
  // at most limit_ms; limit_ms when nothing is pending.
  int wait_ms(int64_t now_us, int limit_ms) const;

 private:
  int64_t refresh_us_;             // one display refresh
  bool on_ = false;                // the display is on
  bool must_present_ = false;      // present although the frame is the same
  uint64_t presented_generation_ = 0;  // display_generation() of the last presented frame
  int64_t last_present_us_ = 0;    // when the last present finished
};

}  // namespace platform
