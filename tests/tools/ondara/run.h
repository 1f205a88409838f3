// Runs the built ondara in a folder of the test's own and keeps what it printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ondara_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;  // standard output without the # lines
};

// A fresh folder, removed at the end; the current folder of every run.
struct Folder {
  fs::path path;
  Folder() {
    char pattern[] = "/tmp/ondara_test.XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() { fs::remove_all(path); }
};

// ondara's argument vector for execv, over copies of args that it keeps; made before a fork.
struct OndaraArgv {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit OndaraArgv(const std::vector<std::string>& args) : strings(args) {
    strings.insert(strings.begin(), ONDARA_PATH);
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

// Runs ondara with args in folder; file_limit, when not 0, bounds the size of files it writes.
inline Result run(const fs::path& folder, const std::vector<std::string>& args, long file_limit = 0) {
  const fs::path out_path = folder / ".out", err_path = folder / ".err";
  OndaraArgv argv(args);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (file_limit > 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG, as on a full disk
      const rlimit limit{static_cast<rlim_t>(file_limit), static_cast<rlim_t>(file_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv.pointers[0], argv.pointers.data());
    _exit(127);
  }
  int wstatus = 0;
  EXPECT_EQ(waitpid(pid, &wstatus, 0), pid);
  Result r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind('#', 0) != 0) r.lines.push_back(line);
  }
  return r;
}

inline std::vector<std::string> split(const std::string& row, char by = ',') {
  std::vector<std::string> result;
  std::string field;
  std::istringstream in(row);
  while (std::getline(in, field, by)) result.push_back(field);
  if (!row.empty() && row.back() == by) result.push_back("");
  return result;
}

}  // namespace ondara_test
