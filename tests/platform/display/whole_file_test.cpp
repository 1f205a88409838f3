// Saving a file whole: an existing file is kept unless replacing is asked for, a failure or a
// signal leaves nothing behind in the folder, and what the user had (links, owner, mode, ACL,
// devices and pipes) stays.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/command.h"
#include "tests/support/read_only_folder.h"

#include "platform/display/whole_file.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a new folder of its own, so the counts from files() rest on nothing but what
// the test and the save put there.
class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ondara-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Hidden names count too, so a leftover whose name starts with ".ondara-" raises the number.
  size_t files() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
  fs::path dir;
  const std::vector<uint8_t> bytes{'n', 'e', 'w'};
};

}  // namespace

TEST_F(SaveFile, writes_a_new_file) {
  const fs::path p = dir / "a.png";
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, false), 0);
  EXPECT_EQ(read(p), "new");
  EXPECT_EQ(files(), 1u);
}

TEST_F(SaveFile, keeps_an_existing_file_unless_asked_to_replace_it) {
  const fs::path p = dir / "a.png";
  std::ofstream(p) << "old";
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, false), EEXIST);
  EXPECT_EQ(read(p), "old");
  EXPECT_EQ(files(), 1u);
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), 0);
  EXPECT_EQ(read(p), "new");
  EXPECT_EQ(files(), 1u);
}

TEST_F(SaveFile, a_missing_folder_fails_and_leaves_nothing) {
  const fs::path p = dir / "no" / "a.png";
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), ENOENT);
  EXPECT_EQ(files(), 0u);
}

TEST_F(SaveFile, a_folder_that_cannot_be_written_fails_and_leaves_nothing) {
  {
    test_support::ReadOnlyFolder read_only(dir);
    ASSERT_TRUE(read_only.ready()) << read_only.why_not();
    EXPECT_EQ(platform::save_file_whole((dir / "a.png").c_str(), bytes, false), read_only.error());
    EXPECT_EQ(platform::save_file_whole((dir / "a.png").c_str(), bytes, true), read_only.error());
  }
  EXPECT_EQ(files(), 0u);
}

TEST_F(SaveFile, a_folder_that_is_a_file_fails_and_leaves_nothing) {
  std::ofstream(dir / "plain") << "x";
  EXPECT_EQ(platform::save_file_whole((dir / "plain" / "a.png").c_str(), bytes, true), ENOTDIR);
  EXPECT_EQ(read(dir / "plain"), "x");
  EXPECT_EQ(files(), 1u);
}

namespace {


// lstat describes a symbolic link itself and not the file it points to. When it fails the test is
// marked as failed, and the caller still gets a zeroed structure.
struct stat status_of(const fs::path& p) {
  struct stat st{};
  EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
  return st;
}

// Runs f in a child process with the user and group ids given (root only), and returns what
// it returned (0..255), or -1 when the child did not end by itself.
template <typename F>
int as_user(uid_t uid, gid_t gid, F f) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The groups are changed before the user id, since a process that has given up root may no
    // longer change them. A failed switch ends with 254, which cannot be taken for the 0 or the
    // EACCES the tests expect from f.
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) _exit(254);
    // _exit leaves without running the exit handlers or flushing the stream buffers copied from
    // the test program. Only 8 bits reach the parent, which is enough for EACCES, 13 on Linux.
    _exit(f() & 0xFF);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Serves as user id and group id alike. The ACL test also expects getfacl to print this user id by
// the name nobody.
constexpr uid_t kNobody = 65534;

}  // namespace

TEST_F(SaveFile, a_symbolic_link_stays_a_link_and_its_file_is_written_even_when_missing) {
  const fs::path real = dir / "real.csv", dangling_target = dir / "later.csv";
  std::ofstream(real) << "old";
  // The targets are relative, so they are resolved from the folder of the link: chain.csv leads to
  // link.csv and that to real.csv.
  fs::create_symlink("real.csv", dir / "link.csv");
  fs::create_symlink("link.csv", dir / "chain.csv");
  fs::create_symlink("later.csv", dir / "dangling.csv");
  EXPECT_EQ(platform::save_file_whole((dir / "chain.csv").c_str(), bytes, true), 0);
  // Succeeds without leave to replace: the link exists, but the file it names does not, so nothing
  // would be overwritten.
  EXPECT_EQ(platform::save_file_whole((dir / "dangling.csv").c_str(), bytes, false), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_TRUE(fs::is_symlink(dir / "chain.csv"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.csv"));
  EXPECT_EQ(read(real), "new");
  EXPECT_EQ(read(dangling_target), "new");
  // real.csv, later.csv and the three links; no link was turned into a file and no temporary file
  // remains.
  EXPECT_EQ(files(), 5u);
}

TEST_F(SaveFile, the_replacement_keeps_mode_acl_and_extended_attributes) {
  const fs::path p = dir / "shared.csv";
  std::ofstream(p) << "old";
  ASSERT_EQ(chmod(p.c_str(), 0640), 0);
  ASSERT_EQ(setxattr(p.c_str(), "user.origin", "kept", 4, 0), 0) << "the file system takes no user attributes";
  // The new entry grants only r, and the group has r already, so the ACL mask is r too and the
  // mode still reads 0640 with the ACL in place.
  const bool acl = std::system(("setfacl -m u:65534:r " + p.string()).c_str()) == 0;
  const std::string before = acl ? test_support::command_output("getfacl -p " + p.string()) : "";
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), 0);
  EXPECT_EQ(read(p), "new");
  EXPECT_EQ(status_of(p).st_mode & 07777, 0640u);
  char value[16] = {};
  // 4 is the length of "kept" without an end mark; the zeroed buffer supplies the one that the
  // string comparison needs.
  EXPECT_EQ(getxattr(p.c_str(), "user.origin", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
  // Skipping comes this late so that contents, mode and attribute are checked even where setfacl
  // cannot run.
  if (!acl) GTEST_SKIP() << "setfacl (Debian package acl) missing: the ACL not checked";
  EXPECT_NE(before.find("user:nobody:r--"), std::string::npos) << before;
  EXPECT_EQ(test_support::command_output("getfacl -p " + p.string()), before);
}

TEST_F(SaveFile, a_file_with_other_hard_links_is_refused_and_stays_shared) {
  const fs::path p = dir / "a.csv";
  std::ofstream(p) << "old";
  fs::create_hard_link(p, dir / "b.csv");
  // A new file moved onto a.csv would leave b.csv with the old contents and break the sharing. The
  // save refuses with a code of its own, which whole_file_error turns into words.
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), platform::kWholeFileHardLinks);
  EXPECT_EQ(read(p), "old");
  EXPECT_EQ(status_of(p).st_nlink, 2u);
  EXPECT_EQ(files(), 2u);
  EXPECT_NE(platform::whole_file_error(platform::kWholeFileHardLinks).find("hard links"), std::string::npos);
}

TEST_F(SaveFile, a_file_the_user_may_not_write_is_never_replaced_in_a_folder_the_user_may_write) {
  const fs::path p = dir / "theirs.rtm";
  std::ofstream(p) << "old";
  // Replacing a name needs write permission on the folder only, so the folder alone would not stop
  // this save; the mode of the file itself has to be respected.
  ASSERT_EQ(chmod(p.c_str(), 0444), 0);
  // Root is not held back by mode bits, so under root the save runs in a child that has become
  // another user.
  if (geteuid() == 0) {
    // Root's file, 0644, in a folder everyone may write: another user's write is refused.
    ASSERT_EQ(chmod(p.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const std::vector<uint8_t> b = bytes;
    EXPECT_EQ(as_user(kNobody, kNobody, [&] { return platform::save_file_whole(p.c_str(), b, true); }), EACCES);
  } else {
    EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), EACCES);
  }
  EXPECT_EQ(read(p), "old");
  EXPECT_EQ(files(), 1u);
}

TEST_F(SaveFile, root_writing_a_users_file_leaves_it_the_users) {
  if (geteuid() != 0) GTEST_SKIP() << "only root writes another user's file";
  const fs::path p = dir / "NOMI.RTM";
  std::ofstream(p) << "old";
  ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(p.c_str(), 0600), 0);
  // mkdtemp makes the folder with mode 0700; without this the other user could not reach the file
  // for the access check at the end.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), 0);
  const struct stat st = status_of(p);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // access goes by the real user id, which as_user has changed together with the effective one.
  EXPECT_EQ(as_user(kNobody, kNobody, [&] { return access(p.c_str(), R_OK | W_OK) == 0 ? 0 : 1; }), 0);
}

TEST_F(SaveFile, a_fifo_and_a_descriptor_of_ours_are_written_as_streams) {
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing waits until somebody opens it for reading, so the reader needs a
  // thread of its own. It reads to the end of the stream, which comes when the writer closes, and
  // only then can join return.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  EXPECT_EQ(platform::save_file_whole(fifo.c_str(), bytes, true), 0);
  reader.join();
  EXPECT_EQ(received, "new");
  EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
  EXPECT_EQ(platform::save_file_whole(fifo.c_str(), bytes, false), EEXIST);  // never over it unasked

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The path names the write end of a pipe this process already holds, so there is no folder in
  // which a new file could take its place.
  EXPECT_EQ(platform::save_file_whole(("/dev/fd/" + std::to_string(ends[1])).c_str(), bytes, true), 0);
  char got[4] = {};
  // Writing first and reading afterwards works in one thread because three bytes fit in the buffer
  // of the pipe.
  EXPECT_EQ(::read(ends[0], got, 3), 3);
  EXPECT_STREQ(got, "new");
  close(ends[0]);
  close(ends[1]);
  EXPECT_EQ(files(), 1u);
}

TEST_F(SaveFile, device_nodes_are_written_in_place_and_stay_devices) {
  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  struct Case {
    const char* name;
    unsigned minor;  // of major 1: 3 the null device, 7 the full one
    int expected;
  };
  // The full device can be opened but fails every write with ENOSPC, so this case shows that an
  // error from writing reaches the caller.
  for (const Case& c : {Case{"null", 3, 0}, Case{"full", 7, ENOSPC}}) {
    const fs::path node = dir / c.name;
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)), 0);
    // On a file system mounted with nodev the node can be made but not opened, so a trial open
    // decides whether the case can run.
    const int fd = open(node.c_str(), O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "the test folder's file system refuses devices (nodev)";
    close(fd);
    EXPECT_EQ(platform::save_file_whole(node.c_str(), bytes, true), c.expected) << c.name;
    EXPECT_TRUE(S_ISCHR(status_of(node).st_mode)) << c.name;
    EXPECT_EQ(platform::save_file_whole(node.c_str(), bytes, false), EEXIST) << c.name;
  }
  EXPECT_EQ(files(), 2u);
}

TEST_F(SaveFile, folders_are_refused_and_a_name_at_the_length_limit_works) {
  EXPECT_EQ(platform::save_file_whole(dir.c_str(), bytes, true), EISDIR);
  // The slash at the end asks for a folder, so the name is refused although nothing called new
  // exists.
  EXPECT_EQ(platform::save_file_whole((dir.string() + "/new/").c_str(), bytes, true), EISDIR);
  EXPECT_EQ(platform::whole_file_error(EISDIR), "is a folder");
  // A name of NAME_MAX bytes leaves no room for a suffix, so a temporary name made by adding to it
  // would be too long.
  const fs::path longest = dir / std::string(NAME_MAX, 'n');
  EXPECT_EQ(platform::save_file_whole(longest.c_str(), bytes, false), 0);
  EXPECT_EQ(read(longest), "new");
  EXPECT_EQ(files(), 1u);
}

TEST_F(SaveFile, temporary_files_of_gone_processes_of_this_host_are_removed) {
  // A process that has ended: its pid is free (for the moment of this test).
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  // Until it is waited for, an ended child remains as a zombie and its pid still counts as in use.
  waitpid(gone, nullptr, 0);
  const std::string ours = platform::whole_file_temporary_prefix();
  // ".ondara-" is 8 characters long, so the search starts at the pid and finds the dash after it.
  // In ".ondara-1234-box-" that dash is at 12, and "-box-" is kept.
  const std::string host = ours.substr(ours.find('-', 8));  // "-HOST-"
  const fs::path stale = dir / (".ondara-" + std::to_string(gone) + host + "AbC123");
  const fs::path alive = dir / (".ondara-1" + host + "AbC123");               // pid 1 runs
  const fs::path elsewhere = dir / (".ondara-" + std::to_string(gone) + "-other_host-AbC123");
  for (const fs::path& p : {stale, alive, elsewhere}) std::ofstream(p) << "left";
  // Saving an unrelated name is enough to clear the stale file from the folder.
  EXPECT_EQ(platform::save_file_whole((dir / "a.csv").c_str(), bytes, false), 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(alive));
  // A pid says nothing about a process on another host, so a file with a foreign host name has to
  // stay.
  EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(SaveFile, a_catchable_signal_while_writing_leaves_the_old_file_and_no_temporary) {
  const fs::path p = dir / "t.csv";
  std::ofstream(p) << "old";
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child may have inherited another action for the signal, such as ignoring it, and would
      // then live on.
      signal(sig, SIG_DFL);
      platform::WholeFile file;
      // 3 means that opening failed and 4 that the signal did not end the child. Both are normal
      // exits, so the WIFSIGNALED check below fails on them.
      if (file.open(p.string(), true) != 0) _exit(3);
      file.write("half", 4);
      // The signal arrives with four bytes written and the object still open, and no destructor
      // runs when it kills the child. The temporary file must therefore go while the signal is
      // handled, and the child must still die of that same signal.
      raise(sig);
      _exit(4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig) << " status " << status;
    EXPECT_EQ(read(p), "old") << strsignal(sig);
    EXPECT_EQ(files(), 1u) << strsignal(sig);
  }
}
