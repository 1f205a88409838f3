// The Italian edition as the program's linked edition.
#include "editions/texts.h"

const EditionTexts& edition_texts = italian_texts;
