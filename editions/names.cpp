// The cycles' and weekdays' names in the six languages of the outputs.
#include "editions/names.h"

// One line a language, in name_language_* order: web/CMakeLists.txt reads the English and
// Italian lines into the web page's table.
const char* const cycle_names[name_language_count][7] = {
    {"physical", "emotional", "mental", "intuitive", "aesthetic", "awareness", "spiritual"},
    {"fisico", "emotivo", "mentale", "intuitivo", "estetico", "consapevolezza", "spirituale"},
    {"körperlich", "seelisch", "geistig", "intuitiv", "ästhetisch", "Bewusstsein", "spirituell"},
    {"physique", "émotionnel", "intellectuel", "intuitif", "esthétique", "conscience", "spirituel"},
    {"físico", "emocional", "intelectual", "intuitivo", "estético", "conciencia", "espiritual"},
    {"físico", "emocional", "intelectual", "intuitivo", "estético", "consciência", "espiritual"},
};

// The column is the bare result of weekday_index, the days since 1-1-1981 modulo 7, so each row
// has to begin with that date's weekday: 4-1-1981 is 3 days on and picks column 3, "domenica" in
// row 1. A row begun on Monday would still compile and name every day wrongly.
const char* const weekday_names[name_language_count][7] = {
    {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"},
    {"giovedì", "venerdì", "sabato", "domenica", "lunedì", "martedì", "mercoledì"},
    {"Donnerstag", "Freitag", "Samstag", "Sonntag", "Montag", "Dienstag", "Mittwoch"},
    {"jeudi", "vendredi", "samedi", "dimanche", "lundi", "mardi", "mercredi"},
    {"jueves", "viernes", "sábado", "domingo", "lunes", "martes", "miércoles"},
    {"quinta-feira", "sexta-feira", "sábado", "domingo", "segunda-feira", "terça-feira", "quarta-feira"},
};

// Kept as a table because the full names can't be cut by bytes: in UTF-8 the first three bytes of
// "miércoles" end inside the é. An entry's strlen isn't its width either, as "sáb" takes 4 bytes,
// and the German entries have two letters.
const char* const weekday_abbreviations[name_language_count][7] = {
    {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"},
    {"gio", "ven", "sab", "dom", "lun", "mar", "mer"},
    {"Do", "Fr", "Sa", "So", "Mo", "Di", "Mi"},
    {"jeu", "ven", "sam", "dim", "lun", "mar", "mer"},
    {"jue", "vie", "sáb", "dom", "lun", "mar", "mié"},
    {"qui", "sex", "sáb", "dom", "seg", "ter", "qua"},
};
