// --lang in the six languages: the text format's headings, weekday, cycle and count names; the
// calendar's summary and description, read back with python3-icalendar, under UIDs that stay
// the same whatever the language; wrong values refused.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/tools/ondara/run.h"

namespace {

namespace fs = std::filesystem;
using ondara_test::Folder;
using ondara_test::run;
using test_support::command_output;
using test_support::shell_quoted;

// 15-1-1960 on 15-1-2027 (a Friday): physical and emotional critical at once, on the calendar
// count (24472 days: 2 x 24472 is a multiple of 23 and of 28).
struct Spoken {
  const char* lang;
  std::vector<const char*> table;  // in critical's text format
  const char* summary;             // the calendar's, for that day
  const char* description;         // its start
};

const Spoken kSpoken[] = {
    {"en", {"date ", "weekday", "cycles", "15-1-2027", "Friday", "physical + emotional", "double", "count: calendar"},
     "Critical day: physical + emotional (double)", "Day 24472 from the birth (15-1-1960), count calendar."},
    {"it", {"data ", "giorno", "cicli", "venerdì", "fisico + emotivo", "doppio", "conteggio: calendario"},
     "Giorno critico: fisico + emotivo (doppio)", "Giorno 24472 dalla nascita (15-1-1960), conteggio calendario."},
    {"de", {"Datum", "Wochentag", "Zyklen", "Freitag", "körperlich + seelisch", "doppelt", "Zählung: Kalender",
      "Regel: mit n der Tageszählung"},
     "Kritischer Tag: körperlich + seelisch (doppelt)", "Tag 24472 seit der Geburt (15-1-1960), Zählung Kalender."},
    {"fr", {"date ", "jour", "cycles", "vendredi", "physique + émotionnel", "double", "décompte: calendrier"},
     "Jour critique : physique + émotionnel (double)", "Jour 24472 depuis la naissance (15-1-1960), décompte calendrier."},
    {"es", {"fecha", "día", "ciclos", "viernes", "físico + emocional", "doble", "cuenta: calendario"},
     "Día crítico: físico + emocional (doble)", "Día 24472 desde el nacimiento (15-1-1960), cuenta calendario."},
    {"pt_BR", {"data ", "dia", "ciclos", "sexta-feira", "físico + emocional", "duplo", "contagem: calendário"},
     "Dia crítico: físico + emocional (duplo)", "Dia 24472 desde o nascimento (15-1-1960), contagem calendário."},
};

TEST(ondara_languages, the_text_format_speaks_the_language_asked_for) {
  Folder f;
  for (const Spoken& s : kSpoken) {
    const auto r = run(f.path, {"critical", "15-1-1960", "--from", "15-1-2027", "--to", "15-1-2027", "--format",
                                "text", "--lang", s.lang});
    EXPECT_EQ(r.status, 0) << s.lang << r.err;
    for (const char* want : s.table) EXPECT_NE(r.out.find(want), std::string::npos) << s.lang << ": " << want << "\n" << r.out;
  }
  // The CSV's columns and the JSON's keys stay English.
  const auto csv = run(f.path, {"critical", "15-1-1960", "--from", "15-1-2027", "--to", "15-1-2027", "--lang", "de"});
  ASSERT_FALSE(csv.lines.empty());
  EXPECT_EQ(csv.lines[0], "date,weekday,count,cycles,critical,mark");
}

TEST(ondara_languages, a_language_outside_the_six_is_refused) {
  Folder f;
  for (const char* lang : {"EN", "pt", "ja", ""}) {
    const auto r = run(f.path, {"table", "15-1-1960", "--month", "1-3-1994", "--lang", lang});
    EXPECT_EQ(r.status, 2) << lang;
    EXPECT_NE(r.err.find("en, it, de, fr, es, pt_BR"), std::string::npos) << lang << ": " << r.err;
  }
  // The window's picture exists in its two editions only; the sheet in every language.
  const auto picture = run(f.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "m.png", "--lang", "de"});
  EXPECT_EQ(picture.status, 2) << picture.err;
  EXPECT_FALSE(fs::exists(f.path / "m.png"));
  const auto sheet = run(f.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "m.pdf", "--lang", "es"});
  EXPECT_EQ(sheet.status, 0) << sheet.err;
  EXPECT_NE(command_output("pdftotext " + shell_quoted(f.path / "m.pdf") + " -").find("Biorritmo del mes"),
            std::string::npos);
}

// Each event of the calendar: UID, summary and description, one line each.
const char* const kReader =
    "import sys, icalendar\n"
    "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
    "for e in cal.walk('VEVENT'):\n"
    "    print(e['UID'])\n"
    "    print(e['SUMMARY'])\n"
    "    print(e['DESCRIPTION'])\n"
    "    for a in e.walk('VALARM'):\n"
    "        print(a['DESCRIPTION'])\n";

TEST(ondara_languages, the_calendar_speaks_it_and_keeps_its_uids) {
  Folder f;
  std::ofstream(f.path / "read.py") << kReader;
  std::string english_uids;
  for (const Spoken& s : kSpoken) {
    const std::string ics = std::string("c_") + s.lang + ".ics";
    const auto r = run(f.path, {"calendar", "15-1-1960", "--from", "1-1-2027", "--to", "31-1-2027", "--alarm", "-P1D",
                                "--lang", s.lang, "--out", ics});
    ASSERT_EQ(r.status, 0) << s.lang << r.err;
    const std::string read =
        command_output("/usr/bin/python3 " + shell_quoted(f.path / "read.py") + " " + shell_quoted(f.path / ics) + " 2>&1");
    const std::string wanted = std::string(s.summary) + "\n" + s.description + "\n" + s.summary + "\n";
    EXPECT_NE(read.find(wanted), std::string::npos) << s.lang << ":\n" << read;
    // The UIDs, in order: the same in every language.
    std::string uids;
    for (size_t at = 0; (at = read.find("@ondara\n", at)) != std::string::npos; at += 8) {
      uids += read.substr(read.rfind('\n', at) + 1, at - read.rfind('\n', at) - 1) + " ";
    }
    EXPECT_FALSE(uids.empty()) << read;
    if (english_uids.empty()) {
      english_uids = uids;
    } else {
      EXPECT_EQ(uids, english_uids) << s.lang;
    }
  }
}

}  // namespace
