#include "archive/names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh temporary directory, made the current one for the test's life.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/ondara_names_XXXXXX";
    path_ = mkdtemp(pattern);
    fs::current_path(path_);
  }
  ~ScratchDir() {
    fs::current_path("/");
    fs::remove_all(path_);
  }

 private:
  fs::path path_;
};

void write_archive(const std::string& bytes) {
  FILE* f = std::fopen("NOMI.RTM", "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

std::vector<std::string> list_entries(const NameList& name_list) {
  std::vector<std::string> out;
  for (int i = 0; i < name_list.count; i++) out.emplace_back(name_list.entries[i]);
  return out;
}

using Entries = std::vector<std::string>;

}  // namespace

TEST(load_archive, lines_of_the_file) {
  NameList name_list;
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string file;
    Entries entries;
  };
  const Case cases[] = {
      {"one line", "Rossi Mario,15-1-1960\n", {"Rossi Mario,15-1-1960"}},
      {"leading spaces", "   Rossi Mario,15-1-1960\n", {"Rossi Mario,15-1-1960"}},
      {"tab not skipped", "\tRossi,15-1-1960\n", {"\tRossi,15-1-1960"}},
      {"comment after a space", "Bianchi Anna,3-7-1972 ; amica\n", {"Bianchi Anna,3-7-1972 "}},
      {"comment right after", "Bianchi Anna,3-7-1972;x,1-1-1990\n", {"Bianchi Anna,3-7-1972"}},
      {"date alone", "15-1-1960\n", {}},
      {"impossible date", "Verdi Luca,31-2-1970\n", {}},
      {"name and comma only", "Verdi Luca,\n", {}},
      {"comment only", "; Archivio di prova\n", {}},
      {"blank and space lines", "\n   \n\n \n", {}},
      {"empty file", "", {}},
      {"30 characters", "Abcdefghijklmnopqrs,15-01-1960\n", {"Abcdefghijklmnopqrs,15-01-1960"}},
      // Kept whole the year would read 19607 and the line would be refused.
      {"31 characters", "Abcdefghijklmnopqrs,15-01-19607\n", {"Abcdefghijklmnopqrs,15-01-1960"}},
      {"date cut at 30", "Abcdefghijklmnopqrstuvwxyz,15-1-1960\n", {}},
      {"a repeat", "Neri,1-1-1960\nNeri,1-1-1960\n", {"Neri,1-1-1960"}},
      {"leading zero is another text",
       "Neri,1-1-1960\nNeri,01-1-1960\n",
       {"Neri,01-1-1960", "Neri,1-1-1960"}},
      {"trailing space is another text",
       "Neri,1-1-1960 \nNeri,1-1-1960\n",
       {"Neri,1-1-1960", "Neri,1-1-1960 "}},
      {"sorted",
       "Zeta,2-2-1962\nbeta,3-3-1963\nAlfa,1-1-1961\n",
       {"Alfa,1-1-1961", "Zeta,2-2-1962", "beta,3-3-1963"}},
      {"CRLF", "Neri,1-1-1960\r\nBruni,2-2-1962\r\n", {"Bruni,2-2-1962", "Neri,1-1-1960"}},
      {"CR anywhere", "Ne\rri,1-1-\r1960\r\r\n", {"Neri,1-1-1960"}},
      {"Ctrl-Z ends the data",
       "Neri,1-1-1960\n\x1A"
       "Bruni,2-2-1962\n",
       {"Neri,1-1-1960"}},
      {"Ctrl-Z inside a line",
       "Neri,1-1-1960\nBruni,2-2-19\x1A"
       "62\n",
       {"Neri,1-1-1960"}},
      {"last line without line feed",
       "Neri,1-1-1960\nBruni,2-2-1962",
       {"Bruni,2-2-1962", "Neri,1-1-1960"}},
  };
  for (const Case& c : cases) {
    write_archive(c.file);
    load_archive(name_list);
    EXPECT_EQ(list_entries(name_list), c.entries) << c.what;
    name_list.clear();
    // The same bytes handed over in memory read the same.
    load_archive_bytes(name_list, c.file.data(), static_cast<long>(c.file.size()));
    EXPECT_EQ(list_entries(name_list), c.entries) << c.what << " (bytes)";
    name_list.clear();
  }
}

TEST(load_archive, sample_archive) {
  NameList name_list;
  ScratchDir dir;
  fs::copy_file(ONDARA_SAMPLE_ARCHIVE, "NOMI.RTM");
  load_archive(name_list);
  // Twelve people; the comments, the impossible date and the date alone are skipped.
  ASSERT_EQ(name_list.count, 12);
  EXPECT_STREQ(name_list.entries[0], "Bianchi Anna,3-7-1972");
  EXPECT_STREQ(name_list.entries[1], "Bruno Sara,5-5-1988 ");
  EXPECT_STREQ(name_list.entries[11], "Rossi Mario,15-01-1960");
  for (int i = 0; i < name_list.count; i++)
    EXPECT_NE(std::strncmp(name_list.entries[i], "Moretti", 7), 0);
}

TEST(load_archive, missing_file_leaves_the_list_empty) {
  NameList name_list;
  ScratchDir dir;
  load_archive(name_list);
  EXPECT_EQ(name_list.count, 0);
}

TEST(load_archive, unreadable_file_leaves_the_list_empty) {
  NameList name_list;
  ScratchDir dir;
  // A directory opens but every read fails.
  ASSERT_EQ(mkdir("NOMI.RTM", 0700), 0);
  load_archive(name_list);
  EXPECT_EQ(name_list.count, 0);
}

TEST(load_archive, takes_the_first_30_lines_of_35) {
  NameList name_list;
  ScratchDir dir;
  // P34 first, P00 last: the five lines that are not read are the five that sort first.
  std::string file;
  for (int i = 34; i >= 0; i--) {
    char line[32];
    std::snprintf(line, sizeof line, "P%02d,1-1-1960\n", i);
    file += line;
  }
  write_archive(file);
  load_archive(name_list);
  ASSERT_EQ(name_list.count, 30);
  EXPECT_STREQ(name_list.entries[0], "P05,1-1-1960");
  EXPECT_STREQ(name_list.entries[1], "P06,1-1-1960");
  EXPECT_STREQ(name_list.entries[29], "P34,1-1-1960");
}

TEST(load_archive, stops_in_a_100_mb_file_after_30_entries) {
  NameList name_list;
  ScratchDir dir;
  std::string file;
  for (int i = 0; i < 30; i++) file += "Persona " + std::to_string(10 + i) + ",15-6-1970\n";
  write_archive(file);
  ASSERT_EQ(truncate("NOMI.RTM", 100L * 1024 * 1024), 0);  // a sparse tail of zero bytes

  auto start = std::chrono::steady_clock::now();
  load_archive(name_list);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(name_list.count, 30);
  EXPECT_STREQ(name_list.entries[0], "Persona 10,15-6-1970");
  EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
}

// Runs load_archive in a child process that is given `seconds` to finish; true when it did,
// with the number of entries it read in *count.
bool loads_within(unsigned seconds, int* count) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    NameList name_list;
    load_archive(name_list);
    _exit(name_list.count);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  if (!WIFEXITED(status)) return false;
  *count = WEXITSTATUS(status);
  return true;
}

// A pipe, a device that never ends and a directory are not archives: the start goes on at
// once, with an empty list, however much they would give.
TEST(load_archive, only_a_regular_file_is_read) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a pipe with no writer", [] { ASSERT_EQ(mkfifo("NOMI.RTM", 0600), 0); }},
      {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "NOMI.RTM"), 0); }},
      {"a directory", [] { ASSERT_EQ(mkdir("NOMI.RTM", 0700), 0); }},
  };
  for (const Case& c : cases) {
    fs::remove_all("NOMI.RTM");
    c.make();
    int count = -1;
    EXPECT_TRUE(loads_within(2, &count)) << c.what;
    EXPECT_EQ(count, 0) << c.what;
  }
}

TEST(load_archive, a_pipe_with_a_writer_is_not_read) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo("NOMI.RTM", 0600), 0);
  // A writer that stands ready with 30 good lines: the reader takes none of them.
  const int writer = open("NOMI.RTM", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  std::string head;
  for (int i = 0; i < 30; i++) head += "Persona " + std::to_string(10 + i) + ",15-6-1970\n";
  ASSERT_EQ(write(writer, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  int count = -1;
  EXPECT_TRUE(loads_within(2, &count));
  EXPECT_EQ(count, 0);
  close(writer);
}

// A regular file that goes on and on (a sparse 64 GB of zero bytes after one good line, no
// line end): read up to the limit, with the line before it taken, in well under a second.
TEST(load_archive, stops_at_the_read_limit) {
  ScratchDir dir;
  write_archive("Rossi Mario,15-1-1960\n");
  ASSERT_EQ(truncate("NOMI.RTM", 64L * 1024 * 1024 * 1024), 0);
  int count = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(loads_within(5, &count));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(count, 1);
}

TEST(load_archive, the_data_ends_at_the_read_limit) {
  NameList name_list;
  ScratchDir dir;
  // Blank lines of 63 spaces and a line feed up to 64 bytes before the limit; then 64 bytes
  // that end at the limit, and a line after it that would sort first.
  const long filler = archive_read_limit - 64;
  std::string body(static_cast<size_t>(filler), ' ');
  for (long i = 63; i < filler; i += 64) body[static_cast<size_t>(i)] = '\n';
  struct Case {
    const char* what;
    std::string last_64;
    std::string after;
    Entries entries;
  };
  const Case cases[] = {
      {"line end as the last byte", std::string(50, ' ') + "Neri,1-1-1960\n",
       "Bruni,2-2-1962\n", {"Neri,1-1-1960"}},
      {"the limit before the line end", std::string(51, ' ') + "Neri,1-1-1960",
       "\nBruni,2-2-1962\n", {"Neri,1-1-1960"}},
      // The line reads "Neri,1-1-19": no four-digit year.
      {"the limit inside the year", std::string(53, ' ') + "Neri,1-1-19",
       "60\nBruni,2-2-1962\n", {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.last_64.size(), 64u) << c.what;
    const std::string bytes = body + c.last_64 + c.after;
    write_archive(bytes);
    load_archive(name_list);
    EXPECT_EQ(list_entries(name_list), c.entries) << c.what;
    name_list.clear();
    load_archive_bytes(name_list, bytes.data(), static_cast<long>(bytes.size()));
    EXPECT_EQ(list_entries(name_list), c.entries) << c.what << " (bytes)";
    name_list.clear();
  }
}

TEST(load_archive, random_bytes_give_only_sound_entries) {
  NameList name_list;
  ScratchDir dir;
  const char often[] = "0123456789-/, ;\n";
  for (unsigned seed = 1; seed <= 20; seed++) {
    std::mt19937 random(seed);
    std::string file;
    while (file.size() < 8192) {
      unsigned pick = random() % 10;
      unsigned char c;
      if (pick < 4) {
        c = static_cast<unsigned char>(often[random() % (sizeof often - 1)]);
      } else if (pick < 6) {
        c = static_cast<unsigned char>('A' + random() % 58);
      } else {
        c = static_cast<unsigned char>(random() % 256);
      }
      if (c == 0x1A) c = 'x';  // keep the whole file in play
      file += static_cast<char>(c);
      if (c == '\n' && random() % 3 == 0) {
        const long number = random() % 1000, day = 1 + random() % 28, month = 1 + random() % 12,
                   year = 10 + random() % 90;
        char line[40];
        std::snprintf(line, sizeof line, "N%ld,%ld-%ld-19%ld\n", number, day, month, year);
        file += line;
      }
    }
    write_archive(file);
    load_archive(name_list);
    ASSERT_LE(name_list.count, 30) << "seed " << seed;
    for (int i = 0; i < name_list.count; i++) {
      char copy[64];
      ASSERT_LE(std::strlen(name_list.entries[i]), 30u) << "seed " << seed;
      std::strcpy(copy, name_list.entries[i]);
      EXPECT_NE(copy[0], ' ') << "seed " << seed;
      EXPECT_EQ(classify_entry(copy), 2) << "seed " << seed << ": " << name_list.entries[i];
      if (i > 0) {
        EXPECT_LT(std::strcmp(name_list.entries[i - 1], name_list.entries[i]), 0)
            << "seed " << seed;
      }
    }
    name_list.clear();
  }
}

TEST(load_archive, reads_utf8_as_code_page_437) {
  NameList name_list;
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string file;
    std::string entry;
  };
  const Case cases[] = {
      {"o grave", "Niccol\xC3\xB2 Bianchi,3-5-1968\n", "Niccol\x95 Bianchi,3-5-1968"},
      {"the same in code page 437", "Niccol\x95 Bianchi,3-5-1968\n", "Niccol\x95 Bianchi,3-5-1968"},
      {"u umlaut and n tilde",
       "M\xC3\xBCller Nu\xC3\xB1"
       "ez,1-2-1950\n",
       "M\x81ller Nu\xA4"
       "ez,1-2-1950"},
      {"three-byte sequence", "Pi \xE2\x88\x9A,1-1-1960\n", "Pi \xFB,1-1-1960"},  // square root
      // 20 + 1 + 10 bytes, but 21 characters once read: taken whole.
      {"counted as characters",
       "\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8,15-01-"
       "1960\n",
       "\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A\x8A,15-01-1960"},
      {"lone code page 437 byte", "Ren\x8A,1-1-1960\n", "Ren\x8A,1-1-1960"},
      {"lead byte without continuation", "Ab\xC3,1-1-1960\n", "Ab\xC3,1-1-1960"},
      {"lead byte before a lead byte", "Ab\xC3\xC3\xA8,1-1-1960\n", "Ab\xC3\x8A,1-1-1960"},
      {"cut three-byte sequence", "Ab\xE2\x88,1-1-1960\n", "Ab\xE2\x88,1-1-1960"},
      {"overlong form", "Ab\xC1\xA1,1-1-1960\n", "Ab\xC1\xA1,1-1-1960"},
      {"no such character", "Euro \xE2\x82\xAC,1-1-1960\n", "Euro \xE2\x82\xAC,1-1-1960"},
      {"carriage return inside", "Niccol\xC3\r\xB2,3-5-1968\r\n", "Niccol\x95,3-5-1968"},
      // A byte order mark is only skipped at the very start of the file.
      {"byte order mark", "\xEF\xBB\xBFRossi,1-1-1960\n", "Rossi,1-1-1960"},
      {"byte order mark before spaces", "\xEF\xBB\xBF  Rossi,1-1-1960\n", "Rossi,1-1-1960"},
      {"byte order mark later on", "Ab\xEF\xBB\xBF,1-1-1960\n", "Ab\xEF\xBB\xBF,1-1-1960"},
  };
  for (const Case& c : cases) {
    write_archive(c.file);
    load_archive(name_list);
    EXPECT_EQ(list_entries(name_list), Entries{c.entry}) << c.what;
    name_list.clear();
    load_archive_bytes(name_list, c.file.data(), static_cast<long>(c.file.size()));
    EXPECT_EQ(list_entries(name_list), Entries{c.entry}) << c.what << " (bytes)";
    name_list.clear();
  }
}

// The first name sorts first and reads without three signs in front (\xEF\xBB\xBF would sort
// after every letter).
TEST(load_archive, byte_order_mark_is_not_part_of_the_first_name) {
  NameList name_list;
  ScratchDir dir;
  write_archive("\xEF\xBB\xBF"
                "Bianchi Anna,3-7-1972\r\nRossi Mario,15-01-1960\r\n");
  load_archive(name_list);
  EXPECT_EQ(list_entries(name_list), (Entries{"Bianchi Anna,3-7-1972", "Rossi Mario,15-01-1960"}));
}

TEST(load_archive, utf8_and_code_page_437_spellings_are_one_entry) {
  NameList name_list;
  ScratchDir dir;
  write_archive("Jos\xC3\xA9 Ferr\xC3\xA0,9-9-1979\nJos\x82 Ferr\x85,9-9-1979\n");
  load_archive(name_list);
  EXPECT_EQ(list_entries(name_list), Entries{"Jos\x82 Ferr\x85,9-9-1979"});
}

TEST(classify_entry, kinds_and_leading_spaces) {
  struct Case {
    const char* text;
    int16_t kind;
    const char* after;  // the buffer afterwards
  };
  const Case cases[] = {
      {"15-1-1960", 1, "15-1-1960"},
      {"  15-1-1960", 1, "15-1-1960"},
      {"15 gen 1960", 1, "15 gen 1960"},
      {"Rossi,15-1-1960", 2, "Rossi,15-1-1960"},
      {"   Rossi Mario,15-1-1960", 2, "Rossi Mario,15-1-1960"},
      {"Rossi, 15-1-1960", 2, "Rossi, 15-1-1960"},
      {"Rossi,", 0, "Rossi,"},
      {"Rossi,   ", 0, "Rossi,   "},
      {"Rossi", 0, "Rossi"},
      {"", 0, ""},
      {"   ", 0, ""},
      {"Rossi,31-2-1960", 0, "Rossi,31-2-1960"},
      {"Rossi,15-JAN-1960", 0, "Rossi,15-JAN-1960"},
      {"Rossi,Anna,15-1-1960", 0,
       "Rossi,Anna,15-1-1960"},  // the date part starts at the first comma
  };
  for (const Case& c : cases) {
    char buffer[40];
    std::strcpy(buffer, c.text);
    EXPECT_EQ(classify_entry(buffer), c.kind) << '"' << c.text << '"';
    EXPECT_STREQ(buffer, c.after) << '"' << c.text << '"';
  }
}

TEST(extract_birth_date, date_part_after_the_first_comma) {
  ArchiveState archive;
  struct Case {
    const char* text;
    const char* date;
  };
  const Case cases[] = {
      {"Rossi,15-1-1960", "15-1-1960"},
      {"Rossi, 15-1-1960", " 15-1-1960"},
      {"15-1-1960", "15-1-1960"},
      {"a,b,c", "b,c"},
      {"Rossi,", ""},
      {"x,12345678901234567890123456789012", "12345678901234567890123456789"},  // 29 kept
  };
  for (const Case& c : cases) {
    std::strcpy(archive.birth_date_text, "old text");
    extract_birth_date(archive, c.text);
    EXPECT_STREQ(archive.birth_date_text, c.date) << '"' << c.text << '"';
  }
}

TEST(extract_name, part_before_the_first_comma) {
  ArchiveState archive;
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"Rossi Mario,15-1-1960", "Rossi Mario"},
      {"Rossi, 15-1-1960", "Rossi"},
      {"a,b,c", "a"},
      {",15-1-1960", ""},
      {"15-1-1960", ""},  // no comma: no name
      // 32 characters of name, as a typed entry can carry: cut to fit archive.name_text.
      {"Abcdefghijklmnopqrstuvwxyz012345,1-1-1960", "Abcdefghijklmnopqrstuvwxyz012"},
  };
  for (const Case& c : cases) {
    std::strcpy(archive.name_text, "old name");
    extract_name(archive, c.text);
    EXPECT_STREQ(archive.name_text, c.name) << '"' << c.text << '"';
  }
}

TEST(add_name_entry, byte_order_whatever_the_order_of_arrival) {
  NameList name_list;
  // Capitals before small letters, a blank before the comma and the comma before letters,
  // bytes from 0x80 on after all of ASCII.
  const Entries sorted = {"Ann,1-1-1960",
                          "Anna Maria,1-1-1960",
                          "Anna,1-1-1960",
                          "Zeta,1-1-1960",
                          "beta,1-1-1960",
                          "\x80"  // NOLINT(bugprone-suspicious-missing-comma): the hex escape ends there
                          "esar,1-1-1960",
                          "\xE1"
                          "lvaro,1-1-1960"};
  const int orders[][7] = {
      {0, 1, 2, 3, 4, 5, 6},  // ascending: each goes to the end
      {6, 5, 4, 3, 2, 1, 0},  // descending: each goes to the front
      {3, 6, 0, 4, 2, 5, 1},
  };
  for (const auto& order : orders) {
    for (int i : order) add_name_entry(name_list, sorted[i].c_str());
    EXPECT_EQ(list_entries(name_list), sorted) << "first " << order[0] << ", second " << order[1];
    name_list.clear();
  }
}

TEST(add_name_entry, repeats_are_ignored) {
  NameList name_list;
  add_name_entry(name_list, "Bruni,2-2-1962");
  add_name_entry(name_list, "Alfa,1-1-1961");
  add_name_entry(name_list, "Bruni,2-2-1962");  // equal to the last entry
  add_name_entry(name_list, "Alfa,1-1-1961");   // equal to an earlier entry
  EXPECT_EQ(list_entries(name_list), (Entries{"Alfa,1-1-1961", "Bruni,2-2-1962"}));
}

TEST(add_name_entry, keeps_its_own_copy) {
  NameList name_list;
  char text[40] = "Neri,1-1-1960";
  add_name_entry(name_list, text);
  text[0] = 'X';
  ASSERT_EQ(name_list.count, 1);
  EXPECT_STREQ(name_list.entries[0], "Neri,1-1-1960");
  EXPECT_NE(name_list.entries[0], text);
}

TEST(add_name_entry, full_list_takes_no_more) {
  NameList name_list;
  for (int i = 0; i < 30; i++) {
    char text[32];
    std::snprintf(text, sizeof text, "M%02d,1-1-1960", i);
    add_name_entry(name_list, text);
  }
  ASSERT_EQ(name_list.count, 30);
  add_name_entry(name_list, "A,1-1-1960");    // would come first
  add_name_entry(name_list, "Z,1-1-1960");    // would come last
  add_name_entry(name_list, "M15,1-1-1960");  // a repeat
  EXPECT_EQ(name_list.count, 30);
  EXPECT_STREQ(name_list.entries[0], "M00,1-1-1960");
  EXPECT_STREQ(name_list.entries[29], "M29,1-1-1960");
}
