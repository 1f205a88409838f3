// The SDL host's own entry: what the window programs' main() calls besides the host:: functions.
#pragma once

namespace platform {

// Closes the window and the audio device and leaves SDL; called once the program has ended.
void sdl_shutdown();

}  // namespace platform
