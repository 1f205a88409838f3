// Fuzz target: the names archive loader on any file.
//
// The bytes become NOMI.RTM in a temporary working directory and load_archive reads them.
// Checks: at most 30 entries, in strictly ascending byte order, each at most 30 characters,
// each a name, a comma and a valid date without leading blanks. The list is emptied (its
// entries freed) before the next run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/names.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/ondara_archive_fuzz_XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
    std::perror("archive_fuzz: temporary directory");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen("NOMI.RTM", "wb");
  check(f != nullptr, "NOMI.RTM can be written");
  if (size > 0) check(std::fwrite(data, 1, size, f) == size, "NOMI.RTM is written whole");
  std::fclose(f);

  NameList name_list;
  load_archive(name_list);

  check(name_list.count >= 0 && name_list.count <= 30, "the list holds 0 to 30 entries");
  for (int16_t i = 0; i < name_list.count; i++) {
    const char* e = name_list.entries[i];
    check(e != nullptr, "every entry in use is set");
    check(std::strlen(e) <= 30, "an entry has at most 30 characters");
    check(e[0] != ' ', "an entry has no leading blank");
    char copy[40];
    std::strcpy(copy, e);
    check(classify_entry(copy) == 2, "an entry is a name, a comma and a date");
    if (i > 0) {
      check(std::strcmp(name_list.entries[i - 1], e) < 0, "entries ascend strictly");
    }
  }
  return 0;
}
