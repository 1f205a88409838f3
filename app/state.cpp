// The state record's start in given texts (no edition linked: ondara chart draws either).
#include "app/state.h"

ProgramState::ProgramState(const EditionTexts& edition, const ProgramOptions& options)
    : texts(&edition), program_options(options) {
  chart_day_count = options.count;
}
