// The names archive: the file NOMI.RTM read once at start-up into a sorted in-memory list of
// up to 30 entry texts, and the operations that take an entry text apart. An entry text is an
// optional name and comma followed by a date text ("Rossi Mario,15-1-1960").
//
// File format, one entry a line: carriage returns are dropped wherever they stand, a Ctrl-Z
// byte ends the data, leading spaces are skipped, ";" starts a comment, only the first 30
// characters of a line count, and only lines with a name, a comma and a valid date are taken.
// A UTF-8 sequence for a character that code page 437 has reads as that one byte.
#pragma once

#include <cstdint>

// The sorted list: entries 0..count-1 in strictly ascending byte order (unsigned), each a
// heap copy of a name-and-date entry text, kept until the program ends.
struct NameList {
  int16_t count;
  char* entries[30];
};

extern NameList name_list;

// The current person entry (written by the archive dialog, taken over by the main loop).
extern char entry_text[40];
// 1 when entry_text must be taken over by the main loop.
extern int16_t entry_changed;
// The name of the last accepted entry (the part before its comma).
extern char name_text[30];
// The birth date text of the last accepted entry (the part after its comma).
extern char birth_date_text[30];

// Reads NOMI.RTM in the current directory into name_list; a missing file leaves it empty.
void load_archive();

// Removes the leading spaces of text in place, then returns its kind: 0 not acceptable,
// 1 a date alone, 2 a name, a comma and a date.
int16_t classify_entry(char* text);

// Copies the date part of text (after its first comma, or all of it) into birth_date_text,
// at most 29 characters.
void extract_birth_date(const char* text);

// Copies the part of text before its first comma into name_text, at most 29 characters;
// without a comma name_text becomes empty.
void extract_name(const char* text);

// Inserts a copy of text at its sorted place in name_list, unless an equal entry is there,
// the list is full or no memory is left.
void add_name_entry(const char* text);
