// The English edition as the program's linked edition.
#include "editions/texts.h"

const EditionTexts& edition_texts = english_texts;
