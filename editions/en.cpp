// The English edition's texts. They are drawn at the Italian texts' places, except the setup
// dialog's colour title and its vertical grid title, which stand a little further on.
#include "editions/texts.h"

extern const EditionTexts english_texts = {
    // Splash screen.
    "Ondara",
    "Biorhythm Calculus.",
    "Vexa Software",
    "Via delle Rose 12",
    "40121 Bologna",
    "WARE Vexa SOFTARE Vexa SOFTWARE Vexa SOFTWARE Vexa",
    "OK",

    // Main screen.
    "Biorhythm by Vexa Zentuo",
    "Monthly Trend",
    "Fisical cicle",
    "Emotional cicle",
    "Mental cicle",
    "Comprehensive Trend",
    "Global performance",
    "%d",
    "Name:",
    "Born on:",
    "Prevision:",
    "Graph date:",
    "%d-%d-%d",

    // Toolbar.
    {"<<", ">>", "Draw", "SetUp", "Exit!", "DATA"},

    // Weekday initials, Thursday first.
    {"T", "F", "S", "S", "M", "T", "W"},

    // Archive dialog.
    "Names Archive:",
    "Data",
    "[Name,]dd-mm-aaaa",

    // Setup dialog.
    {
        {"Backdrop", 145, 148, 2},
        {"squared", 145, 163, 0},
        {"millimetred", 145, 178, 2},
        {"Print", 145, 208, 2},
        {"printer", 145, 223, 0},
        {"file <pcx>", 145, 238, 2},
        {"Music", 145, 268, 2},
        {"active", 145, 283, 0},
        {"be quite", 145, 298, 2},
        {"Archive", 145, 328, 2},
        {"nomi.rtm", 145, 343, 0},
        {"personal", 145, 358, 2},
        {"Setting Colors", 270, 148, 1},
        {"R  G  B  L", 310, 168, 2},
        {"fisical", 260, 180, 2},
        {"emotional", 260, 195, 2},
        {"mental", 260, 210, 2},
        {"general", 260, 225, 2},
        {"RED", 325, 248, 2},
        {"GREEN", 325, 265, 2},
        {"BLU", 325, 280, 2},
        {"LIGHT", 325, 295, 2},
        {"RED", 325, 318, 2},
        {"GREEN", 325, 335, 2},
        {"BLU", 325, 350, 2},
        {"LIGHT", 325, 365, 2},
    },
    {"GRIDS", 270, 295},
    {"biorhythm", 290, 253},
    {"general", 290, 325},
    "Exit!",
    "Save!",
    "dates are written 15-03-1994",
    "Draw: first pick a person with DATA and set the date after Prevision",
    "en",
};
