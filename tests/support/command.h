// Running a shell command from a test and reading what it printed, and the two file checks
// that go with it.
//
// Usage:
//   int status = 0;
//   const std::string out = test_support::command_output("ondara --version 2>&1", &status);
//   test_support::command_output("ls " + test_support::shell_quoted(dir));
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace test_support {

// What the command (run by /bin/sh) wrote on its standard output; status, when given, gets
// its exit status, -1 when it could not be started or did not exit by itself.
inline std::string command_output(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int r = pclose(p);
  if (status != nullptr) *status = WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  return out;
}

// The path as one word for the shell: in single quotes, a quote inside it written as '\''.
inline std::string shell_quoted(const std::filesystem::path& path) {
  std::string q = "'";
  for (const char c : path.string()) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  q += '\'';
  return q;
}

// True when the path is a regular file that everyone may run.
inline bool executable(const std::filesystem::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXOTH);
}

}  // namespace test_support
