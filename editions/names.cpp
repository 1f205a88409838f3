// The cycles' and weekdays' names in English and Italian.
#include "editions/names.h"

// One line a language: web/CMakeLists.txt reads these lines into the web page's table.
const char* const cycle_names[name_language_count][7] = {
    {"physical", "emotional", "mental", "intuitive", "aesthetic", "awareness", "spiritual"},
    {"fisico", "emotivo", "mentale", "intuitivo", "estetico", "consapevolezza", "spirituale"},
};

const char* const weekday_names[name_language_count][7] = {
    {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"},
    {"giovedì", "venerdì", "sabato", "domenica", "lunedì", "martedì", "mercoledì"},
};

const char* const weekday_abbreviations[name_language_count][7] = {
    {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"},
    {"gio", "ven", "sab", "dom", "lun", "mar", "mer"},
};
