// Why the program did nothing with a person entry, an empty archive or the print key, as the
// host is told it (platform::take_why, the scripted host's own call; the print key's line in
// the run's log), in the edition's words: this file is built for both editions. The picture
// and the tones stay as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/names.h"
#include "platform/hosts/title_message.h"
#include "tests/app/scenario.h"
#include "tests/support/cups_server.h"
#include "tests/support/read_only_folder.h"

namespace {

constexpr int kArchiveX = 540, kArchiveY = 442;  // DATA / DATI
constexpr int kEntryLineX = 400, kEntryLineY = 378;
constexpr int kSetupX = 35, kSetupY = 30;

// The texts each edition must say, written out here.
struct Expected {
  const char* no_date;
  const char* not_a_date;
  const char* year;
  const char* month;
  const char* april;  // a day past April's end
  const char* february;
  const char* full;
  const char* empty;
  const char* saved;
  const char* unwritable;
  const char* no_printer;
};

#if ONDARA_TEST_ENGLISH
constexpr Expected kSays = {
    "not taken: the entry holds no date; type Name,dd-mm-yyyy",
    "not taken: the date is not a day, a month and a year (Name,15-03-1994)",
    "not taken: the year must lie between 1400 and 3000",
    "not taken: the month must be 1 to 12 (or GEN, FEB ... DIC)",
    "not taken: that month has 30 days",
    "not taken: that month has 28 days",
    "not added to the archive: it holds 30 people, the most it can",
    "the names archive is empty: click the line below, type Name,dd-mm-yyyy and press Enter",
    "print ONDARA01.PCX saved",
    "print ONDARA01.PCX not saved: the folder cannot be written",
    "print not printed: no printer (choose file <pcx> in SetUp)",
};
#else
constexpr Expected kSays = {
    "non accettato: manca la data; scrivere Nome,gg-mm-aaaa",
    "non accettato: la data non è giorno, mese e anno (Nome,15-03-1994)",
    "non accettato: l'anno va dal 1400 al 3000",
    "non accettato: il mese va da 1 a 12 (o GEN, FEB ... DIC)",
    "non accettato: quel mese ha 30 giorni",
    "non accettato: quel mese ha 28 giorni",
    "non aggiunto all'archivio: contiene 30 persone, il massimo",
    "l'archivio dei nomi è vuoto: fare clic sulla riga in basso, scrivere Nome,gg-mm-aaaa e "
    "premere Invio",
    "print ONDARA01.PCX salvato",
    "print ONDARA01.PCX non salvato: la cartella non si può scrivere",
    "print non stampato: nessuna stampante (scegliere file <pcx> in SetUp, alla voce Stampa)",
};
#endif

// Hands the main loop an entry, as the archive dialog's entry line would.
platform::Script& hand_entry(platform::Script& s, const char* entry) {
  s.call([entry] {
    std::strcpy(scenario::program().entry_text, entry);
    scenario::program().entry_changed = 1;
  });
  return s.click(320, 300).wait(200);
}

// The lines of the log that are not the program's tones: no tone may sound for a refusal.
int tones(const platform::RunResult& r) {
  int n = 0;
  for (const std::string& line : r.log) n += line.rfind("tone ", 0) == 0 ? 1 : 0;
  return n;
}

std::vector<std::string> print_lines(const platform::RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& line : r.log) {
    if (line.rfind("print ", 0) == 0) out.push_back(line);
  }
  return out;
}

// Thirty people: a full archive.
std::string full_archive() {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "Person " + std::to_string(10 + i) + ",1-1-1960\n";
  return lines;
}

}  // namespace

// Each rule of the date reader that refuses an entry is named; the screen and the tones stay
// as they are, and an entry that is taken says nothing.
TEST(take_over_entry, says_which_rule_refused_an_entry) {
  struct Case {
    const char* entry;
    const char* why;
  };
  const Case cases[] = {
      {"Rossi,", kSays.no_date},
      {"", kSays.no_date},
      {"Rossi,  ", kSays.no_date},
      {"Rossi,15-1", kSays.not_a_date},
      {"Rossi,15-1-1960-2", kSays.not_a_date},
      {"Rossi,x-1-1960", kSays.not_a_date},
      {"Rossi,15-1-60", kSays.year},
      {"Rossi,1-1-3001", kSays.year},
      {"Rossi,15-13-1960", kSays.month},
      {"Rossi,15-JAN-1960", kSays.month},
      {"Rossi,31-4-1994", kSays.april},
      {"29-2-1994", kSays.february},
      {"Rossi,29-2-1996", ""},
      {"15 gen 1960", ""},
  };
  for (const Case& c : cases) {
    platform::take_why();
    static std::string said;
    said = "(not probed)";
    scenario::Frame before, after;
    platform::Script s;
    scenario::leave_splash(s);
    s.click(320, 300).wait(200);
    scenario::capture(s, &before);
    hand_entry(s, c.entry);
    s.call([] { said = platform::take_why(); });
    scenario::capture(s, &after);
    const platform::RunResult r = scenario::run(s);
    EXPECT_EQ(said, c.why) << c.entry;
    if (*c.why != '\0') {
      EXPECT_EQ(scenario::first_differences(before, after), "") << c.entry;
    }
    EXPECT_EQ(tones(r), 0) << c.entry;
  }
}

// Typed on the archive dialog's entry line: the refusal is said after Enter.
TEST(take_over_entry, a_typed_entry_that_is_refused_says_why) {
  platform::take_why();
  static std::string said;
  platform::Script s;
  scenario::leave_splash(s);
  s.click(kArchiveX, kArchiveY).wait(600);
  s.call([] { platform::take_why(); });  // the empty archive's hint
  s.click(kEntryLineX, kEntryLineY).wait(600).type("Rossi,31-4-1994");
  s.key_name("enter").wait(600);
  s.call([] { said = platform::take_why(); });
  scenario::run(s);
  EXPECT_EQ(said, kSays.april);
}

// A full list shows a new person but does not take it, and says so; a person already listed
// is no news.
TEST(take_over_entry, a_full_list_says_it_takes_no_one_more) {
  const std::string archive = scenario::write_archive(full_archive());
  ProgramOptions options;
  options.archive = archive;
  struct Case {
    const char* entry;
    const char* why;
  };
  const Case cases[] = {{"Rossi Mario,15-1-1960", kSays.full}, {"Person 12,1-1-1960", ""}};
  for (const Case& c : cases) {
    platform::take_why();
    static std::string said;
    static int16_t count;
    static std::string name;
    platform::Script s;
    scenario::leave_splash(s);
    hand_entry(s, c.entry);
    s.call([] {
      said = platform::take_why();
      count = scenario::program().name_list.count;
      name = scenario::program().name_text;
    });
    scenario::run(s, options);
    EXPECT_EQ(said, c.why) << c.entry;
    EXPECT_EQ(count, 30) << c.entry;
    EXPECT_EQ(name, std::string(c.entry).substr(0, std::strcspn(c.entry, ","))) << c.entry;
  }
}

// The archive dialog opened on an empty list says how to add a person; with people, nothing.
TEST(run_archive_dialog, an_empty_archive_says_how_to_add_a_person) {
  const std::string one = scenario::write_archive("Rossi Mario,15-1-1960\n");
  struct Case {
    std::string archive;
    const char* why;
  };
  const Case cases[] = {{"", kSays.empty}, {one, ""}};
  for (const Case& c : cases) {
    platform::take_why();
    static std::string said;
    ProgramOptions options;
    options.archive = c.archive;
    platform::Script s;
    scenario::leave_splash(s);
    s.click(kArchiveX, kArchiveY).wait(600);
    s.call([] { said = platform::take_why(); });
    s.click(310, 210).wait(400);  // the close box
    scenario::run(s, options);
    EXPECT_EQ(said, c.why) << c.archive;
  }
}

// The print key speaks the edition's language: a saved file and a folder that cannot be
// written.
TEST(print_screen, says_what_it_did_in_the_edition_language) {
  platform::Script s;
  scenario::leave_splash(s);
  // SetUp, "file <pcx>" under Print, Save.
  s.click(kSetupX, kSetupY).wait(600).click(130, 245).wait(300).click(320, 400).wait(600);
  s.print();
  std::unique_ptr<test_support::ReadOnlyFolder> read_only;
  std::string why_not;
  s.call([&] {
    std::remove("ONDARA01.PCX");
    std::remove("ONDARA01.PNG");
    read_only = std::make_unique<test_support::ReadOnlyFolder>(".");
    why_not = read_only->why_not();
  });
  s.print();
  s.call([&] { read_only.reset(); });
  const platform::RunResult r = scenario::run(s);
  ASSERT_EQ(why_not, "");
  EXPECT_EQ(print_lines(r), (std::vector<std::string>{kSays.saved, kSays.unwritable}));
}

// No print queue: the line says what to do instead, in the edition's words.
TEST(print_screen, no_printer_says_to_choose_the_picture_file) {
  test_support::CupsServer cups;
  if (!cups.ready()) GTEST_SKIP() << "no CUPS scheduler of our own here: " << cups.why_not();
  cups.remove_queue();
  platform::Script s;
  scenario::leave_splash(s);
  s.print();
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(print_lines(r), std::vector<std::string>{kSays.no_printer});
}
