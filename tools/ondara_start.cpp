// ondara-start PROGRAM [ARGUMENT...]: runs an Ondara edition as the desktop entries start it,
// in the user's home folder and with the user's names archive (archive/location.h):
// PROGRAM --archive FILE ARGUMENT... (an --archive among the arguments, coming later, wins).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/location.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: ondara-start PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const std::string archive = user_archive_path();
  std::vector<char*> args{argv[1]};
  std::string option = "--archive";
  if (!archive.empty()) {
    args.push_back(option.data());
    args.push_back(const_cast<char*>(archive.c_str()));
  }
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  const char* home = std::getenv("HOME");
  if (home && *home && chdir(home) != 0) std::perror(home);
  execvp(args[0], args.data());
  std::perror(args[0]);
  return 127;
}
