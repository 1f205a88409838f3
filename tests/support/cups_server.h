// A CUPS scheduler of its own for printing tests: cupsd with its configuration, spool, cache
// and logs in a temporary folder, listening on a unix socket there only, with one default
// queue, "ondara-test", whose device writes each job it gets to a file. CUPS_SERVER is set
// to the socket while the object lives, so lp talks to this scheduler and no other. The
// scheduler is stopped and the folder removed when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

class CupsServer {
 public:
  CupsServer() { ready_ = start(); }
  ~CupsServer() { stop(); }
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // True when the scheduler runs with its queue; otherwise why_not() says why.
  bool ready() const { return ready_; }
  const std::string& why_not() const { return why_not_; }
  // Where the queue's device writes the job it gets.
  std::string job_path() const { return (dir_ / "out/job.pdf").string(); }
  // Waits up to timeout_ms for the job's file; true when it came.
  bool wait_for_job(int timeout_ms = 10000) const {
    for (long long until = now_ms() + timeout_ms; now_ms() < until; usleep(20000)) {
      if (std::filesystem::exists(job_path())) return true;
    }
    return false;
  }
  // Removes the default queue (lp then has no printer).
  void remove_queue() const { (void)std::system("PATH=$PATH:/usr/sbin lpadmin -x ondara-test >/dev/null 2>&1"); }

 private:
  bool start() {
    namespace fs = std::filesystem;
    if (!has_program("cupsd")) return fail("cupsd is not installed (Debian package cups)");
    if (!has_program("lp") || !has_program("lpadmin")) {
      return fail("lp or lpadmin is not installed (Debian package cups-client)");
    }
    std::string pattern = (fs::temp_directory_path() / "ondara-cups-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return fail("no temporary folder");
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // the scheduler's helpers run as the lp user
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out", "bin/backend"}) {
      fs::create_directories(dir_ / sub);
    }
    chmod((dir_ / "out").c_str(), 0777);
    // The scheduler's programs are the system's, but for one backend of the test's own.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/cups", ec)) {
      if (entry.path().filename() != "backend") {
        fs::create_symlink(entry.path(), dir_ / "bin" / entry.path().filename(), ec);
      }
    }
    const fs::path backend = dir_ / "bin/backend/capture";
    std::ofstream(backend)
        << "#!/bin/sh\n"
           "# Writes each job to the file its device URI names (capture:/path).\n"
           "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"test capture\"'; exit 0; fi\n"
           "out=${DEVICE_URI#capture:}\n"
           "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
           "mv \"$out.part\" \"$out\"\n";
    chmod(backend.c_str(), 0755);
    socket_ = (dir_ / "cups.sock").string();
    const std::string d = dir_.string();
    std::ofstream(dir_ / "cups-files.conf")
        << "ServerRoot " << d << "/etc\nRequestRoot " << d << "/spool\nTempDir " << d
        << "/spool/tmp\nCacheDir " << d << "/cache\nStateDir " << d << "/state\nErrorLog " << d
        << "/log/error_log\nAccessLog " << d << "/log/access_log\nPageLog " << d
        << "/log/page_log\nDataDir /usr/share/cups\nServerBin " << d << "/bin\nSandboxing Relaxed\n";
    std::ofstream(dir_ / "cupsd.conf")
        << "Listen " << socket_ << "\nLogLevel info\nWebInterface No\nBrowsing No\n"
        << "BrowseLocalProtocols none\nDefaultAuthType None\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const char* cupsd = access("/usr/sbin/cupsd", X_OK) == 0 ? "/usr/sbin/cupsd" : "cupsd";
      execlp(cupsd, "cupsd", "-f", "-c", (d + "/cupsd.conf").c_str(), "-s",
             (d + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (long long until = now_ms() + 10000; now_ms() < until && !fs::exists(socket_);) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      usleep(10000);
    }
    if (!fs::exists(socket_)) return fail("cupsd did not start here (its log: " + d + "/log/error_log)");
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    const std::string add = "PATH=$PATH:/usr/sbin lpadmin -p ondara-test -v capture:" + job_path() +
                            " -E >/dev/null 2>&1 && PATH=$PATH:/usr/sbin lpadmin -d ondara-test >/dev/null 2>&1";
    if (std::system(add.c_str()) != 0) return fail("lpadmin could not add a queue");
    return true;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      bool gone = false;
      for (long long until = now_ms() + 5000; now_ms() < until && !gone;) {
        gone = waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!gone) usleep(10000);
      }
      if (!gone) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    unsetenv("CUPS_SERVER");
    std::error_code ec;
    if (!dir_.empty() && ready_) std::filesystem::remove_all(dir_, ec);
  }

  static bool has_program(const std::string& name) {
    return std::system(("PATH=$PATH:/usr/sbin:/sbin command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
  }
  static long long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }
  bool fail(const std::string& why) {
    why_not_ = why;
    return false;
  }

  std::filesystem::path dir_;
  std::string socket_;
  pid_t pid_ = -1;
  bool ready_ = false;
  std::string why_not_;
};

}  // namespace test_support
