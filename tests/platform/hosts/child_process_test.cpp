// The child-process runner against small shell programs.
#include "platform/hosts/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The command travels as one argument to /bin/sh, so redirections and `exec` work in it. The
// default bound of 10 s only ends a test that would otherwise hang.
platform::ChildRun shell(const std::string& command, int timeout_ms = 10000) {
  platform::ChildRun run;
  run.argv = {"/bin/sh", "-c", command};
  run.timeout_ms = timeout_ms;
  return run;
}

}  // namespace

TEST(run_child, reads_both_streams_apart_or_merged_and_the_exit_status) {
  // An exit status other than 0 is enough to make succeeded() false, even with no spawn error and
  // no timeout.
  const platform::ChildResult apart = platform::run_child(shell("printf out; printf err >&2; exit 3"));
  EXPECT_EQ(apart.spawn_error, 0);
  EXPECT_FALSE(apart.timed_out);
  EXPECT_EQ(apart.exit_status, 3);
  EXPECT_EQ(apart.out, "out");
  EXPECT_EQ(apart.err, "err");
  EXPECT_FALSE(apart.succeeded());

  // The letters alternate between the streams, so "abc" comes out only if both are read in the
  // order they were written.
  platform::ChildRun run = shell("printf a; printf b >&2; printf c");
  run.merge_error = true;
  const platform::ChildResult merged = platform::run_child(run);
  EXPECT_TRUE(merged.succeeded());
  EXPECT_EQ(merged.out, "abc");
  EXPECT_EQ(merged.err, "");
}

TEST(run_child, arguments_reach_the_program_untouched_and_input_is_empty) {
  // A blank, a quote and a line end stay inside their argument; standard input ends at once.
  platform::ChildRun run;
  // The word after the command becomes $0, so "$@" starts at "a b", and printf repeats its format
  // for each argument. $HOME stays as it is because no shell parses the later arguments. The
  // closing cat would copy any input into the output.
  run.argv = {"/bin/sh", "-c", "printf '[%s]' \"$@\"; cat", "sh", "a b", "it's", "x\ny", "$HOME"};
  const platform::ChildResult r = platform::run_child(run);
  EXPECT_TRUE(r.succeeded()) << r.err;
  EXPECT_EQ(r.out, "[a b][it's][x\ny][$HOME]");
}

TEST(run_child, runs_in_the_folder_given_and_finds_programs_in_path) {
  platform::ChildRun run;
  run.argv = {"pwd"};
  run.folder = "/usr";
  const platform::ChildResult r = platform::run_child(run);
  EXPECT_TRUE(r.succeeded()) << r.err;
  EXPECT_EQ(r.out, "/usr\n");
}

TEST(run_child, a_missing_program_says_so_without_running_anything) {
  platform::ChildRun run;
  run.argv = {"ondara-no-such-program-here"};
  // A bare name is looked up in PATH and a name with a slash is taken as a path; both give ENOENT.
  // An empty argv names no program at all and gives EINVAL.
  EXPECT_EQ(platform::run_child(run).spawn_error, ENOENT);
  run.argv = {"/nonexistent/program"};
  EXPECT_EQ(platform::run_child(run).spawn_error, ENOENT);
  run.argv = {};
  EXPECT_EQ(platform::run_child(run).spawn_error, EINVAL);
}

TEST(run_child, much_output_is_read_as_it_comes) {
  // Far more than a pipe holds (64 KiB), on both streams at once.
  const platform::ChildResult r =
      platform::run_child(shell("head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"));
  // A runner that read one stream to its end before the other would block here: the child would
  // stand still on the full second pipe.
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.out.size(), 300000u);
  EXPECT_EQ(r.err.size(), 200000u);
}

TEST(run_child, the_time_bound_kills_a_program_that_hangs) {
  struct Case {
    const char* command;  // writing and hanging, or closing its streams and hanging
  };
  // `exec` puts sleep in the shell's place, so the kill hits the process that hangs. In the second
  // case both pipes reach their end at once, so the bound must also cover the wait for the exit.
  for (const Case c : {Case{"printf started; exec sleep 30"}, Case{"exec >/dev/null 2>&1; exec sleep 30"}}) {
    const auto start = std::chrono::steady_clock::now();
    const platform::ChildResult r = platform::run_child(shell(c.command, 300));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.timed_out) << c.command;
    EXPECT_EQ(r.exit_status, -1) << c.command;
    EXPECT_FALSE(r.succeeded()) << c.command;
    EXPECT_LT(took, std::chrono::seconds(5)) << c.command;
    // The lower limit shows that the child was given its time; it lies 10 ms under the 300 asked
    // for, to allow for rounding.
    EXPECT_GE(took, std::chrono::milliseconds(290)) << c.command;
  }
  // What was read before the kill is still handed back.
  EXPECT_EQ(platform::run_child(shell("printf started; exec sleep 30", 300)).out, "started");
}
