// What ondara writes: --out and archive add keep what the user had (devices and pipes, the
// archive being read, owners, links), two writers at once lose nothing, the archive is read no
// further than the program reads, and signals leave the old file or the new one and nothing
// beside them. Run as root (CI) the tests also act as a second user through setpriv and make
// device nodes in their own folder.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/command.h"
#include "tests/tools/ondara/run.h"

using namespace ondara_test;

namespace {

constexpr uid_t kNobody = 65534;

bool is_root() { return geteuid() == 0; }

// The names in folder that our temporary files carry.
std::vector<std::string> temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".ondara-", 0) == 0) found.push_back(name);
  }
  return found;
}

// Runs ondara with args as the user nobody (setpriv), in folder; its exit status.
int run_as_nobody(const fs::path& folder, const std::string& args) {
  int status = -1;
  test_support::command_output("cd " + test_support::shell_quoted(folder) +
                                   " && setpriv --reuid=65534 --regid=65534 --clear-groups '" ONDARA_PATH "' " +
                                   args + " >/dev/null 2>&1",
                               &status);
  return status;
}

// Starts ondara with args in folder, its output thrown away; its pid.
pid_t start(const fs::path& folder, const std::vector<std::string>& args) {
  OndaraArgv argv(args);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (chdir(folder.c_str()) != 0 || null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execv(argv.pointers[0], argv.pointers.data());
    _exit(127);
  }
  return pid;
}

const std::vector<std::vector<std::string>> kRowCommands = {
    {"table", "15-1-1960", "--month", "1-3-1994"},
    {"critical", "15-1-1960", "--from", "1-1-2027", "--to", "31-3-2027"},
    {"compare", "15-1-1960", "2-12-1971", "--date", "1-1-2027"},
    {"calendar", "15-1-1960", "--from", "1-1-2027", "--to", "31-3-2027"},
    {"today", "--archive", "NOMI.RTM"},
    {"together", "--everyone", "--archive", "NOMI.RTM", "--from", "1-6-2027", "--to", "30-6-2027"},
    {"archive", "list", "--archive", "NOMI.RTM"},
};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

}  // namespace

// Text printed by a subcommand itself (not through --out) onto a full disk: a failure, never
// reported as success.
TEST(ondara_out, printed_text_that_cannot_be_written_fails) {
  Folder f;
  write_file(f.path / "NOMI.RTM", "Rossi Mario,15-1-1960\n");
  for (const char* args : {"remind --print 15-1-1960 --date 15-1-2027", "remind 15-1-1960 --date 16-1-2027",
                           "archive add 'Bianchi Anna,3-7-1972'", "table 15-1-1960 --month 1-3-1994"}) {
    int status = 0;
    const std::string err = test_support::command_output(
        "cd " + test_support::shell_quoted(f.path) + " && '" ONDARA_PATH "' " + args + " 2>&1 >/dev/full", &status);
    EXPECT_EQ(status, 1) << args << ": " << err;
    EXPECT_NE(err.find("ondara: cannot write to standard output"), std::string::npos) << args << ": " << err;
  }
}

TEST(ondara_out, a_target_that_is_not_a_regular_file_is_written_as_a_stream) {
  Folder f;
  write_file(f.path / "NOMI.RTM", "Rossi Mario,15-1-1960\nBianchi Anna,3-7-1972\n");
  const std::vector<std::string>& table = kRowCommands[0];
  const Result plain = run(f.path, table);
  ASSERT_EQ(plain.status, 0) << plain.err;

  // "-" and /dev/stdout are standard output; the file behind it is not replaced.
  for (const char* name : {"-", "/dev/stdout"}) {
    const Result r = run(f.path, with(table, {"--out", name}));
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, plain.out) << name;
  }
  EXPECT_FALSE(fs::exists(f.path / "-"));

  // A FIFO: read by a reader of its own, and still a FIFO.
  const fs::path fifo = f.path / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = read_file(fifo); });
  const Result piped = run(f.path, with(table, {"--out", "pipe"}));
  reader.join();
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(received, plain.out);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(temporaries(f.path).empty());

  if (!is_root()) GTEST_SKIP() << "device nodes need root (mknod)";
  const fs::path null = f.path / "null.png", full = f.path / "full";
  ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  const int probe = open(null.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "the test folder's file system refuses devices (nodev)";
  close(probe);
  // Every subcommand that prints rows, onto the null device: it stays the device.
  for (const auto& command : kRowCommands) {
    const Result r = run(f.path, with(command, {"--out", "null.png"}));
    EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
    EXPECT_TRUE(fs::is_character_file(null)) << command[0];
  }
  const Result chart = run(f.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "null.png", "--force"});
  EXPECT_EQ(chart.status, 0) << chart.err;
  EXPECT_TRUE(fs::is_character_file(null));
  const Result unforced = run(f.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "null.png"});
  EXPECT_EQ(unforced.status, 1);
  EXPECT_NE(unforced.err.find("--force"), std::string::npos) << unforced.err;
  // The full device: the failure is said, and it stays the device.
  const Result on_full = run(f.path, with(table, {"--out", "full"}));
  EXPECT_EQ(on_full.status, 1);
  EXPECT_NE(on_full.err.find("No space left"), std::string::npos) << on_full.err;
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_TRUE(temporaries(f.path).empty());
}

TEST(ondara_out, the_archive_being_read_a_folder_and_empty_names_are_refused) {
  Folder f;
  const std::string archive = "Rossi Mario,15-1-1960\nBianchi Anna,3-7-1972\n";
  write_file(f.path / "a.rtm", archive);
  fs::create_symlink("a.rtm", f.path / "link.rtm");
  fs::create_directory(f.path / "adir");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"archive", "list", "--archive", "a.rtm", "--out", "a.rtm"}, 1, "--out: a.rtm is the names archive being read"},
      {{"archive", "check", "--archive", "link.rtm", "--out", "a.rtm"}, 1, "is the names archive being read"},
      {{"today", "--archive", "a.rtm", "--out", "link.rtm"}, 1, "is the names archive being read"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--out", "adir/"}, 1, "--out: adir/ is a folder"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--out", "adir"}, 1, "--out: adir is a folder"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--out", "new/"}, 1, "--out: new/ is a folder"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--out", ""}, 2, "--out"},
      {{"archive", "list", "--archive", ""}, 2, "--archive"},
      {{"archive", "add", "Gialli Ugo,9-9-1999", "--archive", ""}, 2, "--archive"},
  };
  for (const Case& c : cases) {
    const Result r = run(f.path, c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(read_file(f.path / "a.rtm"), archive);
  EXPECT_TRUE(fs::is_symlink(f.path / "link.rtm"));
  EXPECT_FALSE(fs::exists(f.path / "NOMI.RTM"));  // --archive "" is not the default archive
  EXPECT_TRUE(temporaries(f.path).empty());

  // A name of the longest a folder takes: the temporary file's name is not made of it.
  const std::string longest(255, 'x');
  const Result r = run(f.path, {"table", "15-1-1960", "--month", "1-3-1994", "--out", longest});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(f.path / longest).find("1994-03-01"), std::string::npos);
}

TEST(ondara_archive, add_keeps_links_and_refuses_a_file_shared_by_hard_links) {
  Folder f;
  // A dangling link: the file it names is made, and the link stays a link.
  fs::create_symlink("later.rtm", f.path / "NOMI.RTM");
  Result r = run(f.path, {"archive", "add", "Gialli Ugo,9-9-1999", "--archive", "NOMI.RTM"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(f.path / "NOMI.RTM"));
  EXPECT_EQ(read_file(f.path / "later.rtm"), "Gialli Ugo,9-9-1999\n");

  fs::create_hard_link(f.path / "later.rtm", f.path / "backup.rtm");
  r = run(f.path, {"archive", "add", "Rossi Mario,15-1-1960", "--archive", "NOMI.RTM"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("hard links"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(f.path / "later.rtm"), "Gialli Ugo,9-9-1999\n");
  EXPECT_EQ(fs::hard_link_count(f.path / "later.rtm"), 2u);
  EXPECT_TRUE(temporaries(f.path).empty());
}

TEST(ondara_archive, add_as_root_or_as_another_user_keeps_owners_and_what_may_not_be_written) {
  if (!is_root()) GTEST_SKIP() << "a second user needs root (setpriv)";
  Folder f;
  ASSERT_EQ(chmod(f.path.c_str(), 0777), 0);
  // Root adding to a user's private archive: it stays the user's.
  const fs::path users = f.path / "users.rtm";
  write_file(users, "Rossi Mario,15-1-1960\n");
  ASSERT_EQ(chown(users.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(users.c_str(), 0600), 0);
  ASSERT_EQ(run(f.path, {"archive", "add", "Gialli Ugo,9-9-1999", "--archive", "users.rtm"}).status, 0);
  struct stat st{};
  ASSERT_EQ(stat(users.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(run_as_nobody(f.path, "archive add 'Verdi Luca,1-12-1985' --archive users.rtm"), 0);
  EXPECT_EQ(read_file(users), "Rossi Mario,15-1-1960\nGialli Ugo,9-9-1999\nVerdi Luca,1-12-1985\n");

  // Root's 0644 archive in a folder everyone may write: another user may not replace it.
  const fs::path roots = f.path / "roots.rtm";
  write_file(roots, "Rossi Mario,15-1-1960\n");
  ASSERT_EQ(chmod(roots.c_str(), 0644), 0);
  EXPECT_EQ(run_as_nobody(f.path, "archive add 'Gialli Ugo,9-9-1999' --archive roots.rtm"), 1);
  EXPECT_EQ(read_file(roots), "Rossi Mario,15-1-1960\n");
  ASSERT_EQ(stat(roots.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  // Nor may a table be written over it.
  EXPECT_EQ(run_as_nobody(f.path, "table 15-1-1960 --month 1-3-1994 --out roots.rtm"), 1);
  EXPECT_EQ(read_file(roots), "Rossi Mario,15-1-1960\n");
  EXPECT_TRUE(temporaries(f.path).empty());
}

TEST(ondara_archive, adds_at_once_by_a_user_who_cannot_read_the_folder_lose_no_entry) {
  if (!is_root()) GTEST_SKIP() << "a second user needs root (setpriv)";
  Folder f;
  const fs::path box = f.path / "box";
  fs::create_directory(box);
  write_file(box / "NOMI.RTM", "");
  ASSERT_EQ(chown((box / "NOMI.RTM").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(f.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(box.c_str(), 0733), 0);  // the user may make files in it, not list it
  int status = -1;
  test_support::command_output(
      "cd " + test_support::shell_quoted(box) + " && for i in $(seq 1 30); do setpriv --reuid=65534 "
      "--regid=65534 --clear-groups '" ONDARA_PATH "' archive add \"Person $i,1-1-1990\" >/dev/null 2>&1 & done; wait",
      &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(chmod(box.c_str(), 0755), 0);
  const std::string data = read_file(box / "NOMI.RTM");
  for (int i = 1; i <= 30; ++i) {
    EXPECT_NE(data.find("Person " + std::to_string(i) + ",1-1-1990\n"), std::string::npos) << i << "\n" << data;
  }
  EXPECT_TRUE(temporaries(box).empty());
}

TEST(ondara_archive, add_reads_no_further_than_the_program_reads) {
  Folder f;
  // 2 GB that are all holes: refused at once, without reading them.
  const fs::path sparse = f.path / "sparse.rtm";
  write_file(sparse, "Rossi Mario,15-1-1960\n");
  fs::resize_file(sparse, 2ull << 30);
  const auto began = std::chrono::steady_clock::now();
  const pid_t pid = start(f.path, {"archive", "add", "Gialli Ugo,9-9-1999", "--archive", "sparse.rtm"});
  int wstatus = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &wstatus, 0, &usage), pid);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 1);
  EXPECT_LT(seconds, 1.0);
  EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "KB";  // far from the file's 2 GB
  // One byte over the limit, all of it comments: refused, and unchanged.
  const std::string over = "Rossi Mario,15-1-1960\n" + std::string(1048576 - 22, ';') + "\n";
  write_file(f.path / "over.rtm", over);
  const Result r = run(f.path, {"archive", "add", "Gialli Ugo,9-9-1999", "--archive", "over.rtm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("larger than the program reads"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(f.path / "over.rtm"), over);
}

TEST(ondara_files, kills_at_random_moments_leave_the_old_or_the_new_file_and_no_temporary) {
  Folder f;
  // An archive of 200 KB (a few people and many comment lines) and a table of 200 years.
  std::string base;
  for (int i = 0; i < 5; ++i) base += "Person " + std::to_string(i) + ",1-1-1990\n";
  for (int i = 0; i < 4000; ++i) base += "; a comment line of fifty bytes, give or take...\n";
  const fs::path archive = f.path / "NOMI.RTM";
  write_file(archive, base);
  const std::vector<std::string> table = {"table", "15-1-1960", "--from", "1-1-1900", "--to",
                                          "31-12-2099", "--format", "json", "--out", "t.json"};
  ASSERT_EQ(run(f.path, table).status, 0);
  const std::string whole_table = read_file(f.path / "t.json");
  write_file(f.path / "t.json", "old\n");

  std::mt19937 random(20261226);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  int killed = 0, finished = 0;
  std::string current = base;
  for (int round = 0; round < 300; ++round) {
    const bool add = round % 2 == 0;
    const std::string entry = "Added " + std::to_string(round) + ",2-2-1992";
    if (add && round % 40 == 0) {  // room for more entries
      write_file(archive, base);
      current = base;
    }
    const pid_t pid = add ? start(f.path, {"archive", "add", entry, "--archive", "NOMI.RTM"}) : start(f.path, table);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (add ? 6000 : 40000)));
    const int sig = signals[random() % 4];
    kill(pid, sig);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    (WIFSIGNALED(wstatus) ? killed : finished)++;
    if (add) {
      const std::string now = read_file(archive);
      ASSERT_TRUE(now == current || now == current + entry + "\n") << "round " << round << ": " << now.size() << " bytes";
      current = now;
    } else {
      const std::string now = read_file(f.path / "t.json");
      ASSERT_TRUE(now == "old\n" || now == whole_table) << "round " << round << ": " << now.size() << " bytes";
      write_file(f.path / "t.json", "old\n");
    }
    ASSERT_EQ(temporaries(f.path), std::vector<std::string>{}) << "round " << round << ", " << strsignal(sig);
  }
  EXPECT_GT(killed, 50);  // the signals came while the files were being written, mostly
}

TEST(ondara_files, rows_are_streamed_so_memory_does_not_grow_with_the_range_or_the_people) {
  Folder f;
  std::string archive;
  for (int i = 0; i < 30; ++i) {
    archive += "Person " + std::to_string(100 + i) + "," + std::to_string(1 + i % 28) + "-" +
               std::to_string(1 + i % 12) + "-" + std::to_string(1940 + i) + "\n";
  }
  write_file(f.path / "NOMI.RTM", archive);
  // Each of them held every row until the end: 200 MB and more for these.
  const std::vector<std::vector<std::string>> cases = {
      {"critical", "--everyone", "--cycles", "all", "--format", "json", "--from", "1-1-1960", "--to", "1-1-2000"},
      {"calendar", "--everyone", "--cycles", "all", "--from", "1-1-2000", "--to", "1-1-2010"},
      {"table", "15-1-1960", "--cycles", "all", "--format", "text", "--from", "1-1-1900", "--to", "1-1-2100"},
  };
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed memory in quarantine (256 MB) and adds its own: the peak says
  // nothing about the program's then, and only the runs' statuses are checked.
  const long limit_kb = 0;
#else
  const long limit_kb = 40 * 1024;
#endif
  for (const auto& args : cases) {
    const pid_t pid = start(f.path, with(args, {"--archive", "NOMI.RTM"}));
    int wstatus = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &wstatus, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << args[0] << ": " << wstatus;
    if (limit_kb > 0) {
      EXPECT_LT(usage.ru_maxrss, limit_kb) << args[0] << " " << args[1] << ": peak KB";
    }
  }
}
