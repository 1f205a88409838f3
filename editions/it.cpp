// The Italian edition's texts.
#include "editions/texts.h"

// Supplies one constant aggregate of Italian wording and setup-dialog placements, filled by
// position, so the entries must keep the order of the members of EditionTexts: two plain strings
// swapped can still compile and would show up under the wrong item. The extern matters because a
// const object at namespace scope otherwise has internal linkage, and another source file could
// not bind to it the way edition_texts binds to english_texts. The numbers belong to the wording
// beside them: the colour title has 260 and GRIGLIE 285, where the English table has 270 and 295.
// Weekday initials count from Thursday as 0, which puts Sunday's D at index 3.
extern const EditionTexts italian_texts = {
    // Splash screen.
    "Ondara",
    "Calcolo di Bioritmi.",
    "Vexa Software",
    "Via delle Rose 12",
    "40121 Bologna",
    "WARE Vexa SOFTARE Vexa SOFTWARE Vexa SOFTWARE Vexa",
    "OK",

    // Main screen.
    "Bioritmi by Vexa Zentuo",
    "Andamento Mensile",
    "Ciclo fisico",
    "Ciclo emotivo",
    "Ciclo mentale",
    "Andamento Complessivo",
    "Efficienza globale",
    "%d",
    "Nome:",
    "Nato il:",
    "Previsione:",
    "Grafico del:",
    "%d-%d-%d",

    // Toolbar.
    {"<<", ">>", "Traccia", "SetUp", "Esci!", "DATI"},

    // Weekday initials, Thursday first.
    {"G", "V", "S", "D", "L", "M", "M"},

    // Archive dialog.
    "Archivio Nomi:",
    "Dati",
    "[Nome,]gg-mm-aaaa",

    // Setup dialog.
    {
        {"Sfondo", 145, 148, 2},
        {"grigliatura", 145, 163, 0},
        {"millimetrata", 145, 178, 2},
        {"Stampa", 145, 208, 2},
        {"stampante", 145, 223, 0},
        {"file <pcx>", 145, 238, 2},
        {"Musica", 145, 268, 2},
        {"attiva", 145, 283, 0},
        {"silenzio", 145, 298, 2},
        {"Archivio", 145, 328, 2},
        {"nomi.rtm", 145, 343, 0},
        {"personale", 145, 358, 2},
        {"Settaggio dei Colori", 260, 148, 1},
        {"R  G  B  L", 310, 168, 2},
        {"fisico", 260, 180, 2},
        {"emotivo", 260, 195, 2},
        {"mentale", 260, 210, 2},
        {"generale", 260, 225, 2},
        {"RED", 325, 248, 2},
        {"GREEN", 325, 265, 2},
        {"BLU", 325, 280, 2},
        {"LIGHT", 325, 295, 2},
        {"RED", 325, 318, 2},
        {"GREEN", 325, 335, 2},
        {"BLU", 325, 350, 2},
        {"LIGHT", 325, 365, 2},
    },
    {"GRIGLIE", 270, 285},
    {"bioritmi", 290, 253},
    {"generale", 290, 325},
    "Esci!",
    "Salva",
    "le date si scrivono 15-03-1994",
    "Traccia: prima scegliere una persona con DATI e la data dopo Previsione",
    "it",
};
