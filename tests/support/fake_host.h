// A trivial host for the platform's own tests: the display opens unless a test says it must
// fail, registration is allowed unless refused, and time, input and sound do nothing.
#pragma once

namespace fake_host {

extern bool fail_display;       // open_display reports failure with the reason below
extern bool refuse_register;    // may_register_graphics answers no
extern const char* fail_reason;  // the reason open_display gives
extern int display_opens;       // open_display calls that succeeded
extern int display_closes;      // close_display calls

}  // namespace fake_host
