// Runs the built ondara_table and checks what it prints and the status it ends with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TableRun {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;  // standard output, line by line
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the table tool with the given arguments, standard output and error into files.
TableRun run_table(const std::vector<std::string>& args) {
  char pattern[] = "/tmp/ondara_table_test.XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  const std::filesystem::path out_path = std::filesystem::path(dir) / "out";
  const std::filesystem::path err_path = std::filesystem::path(dir) / "err";

  // These pointers lead into program and copies, so neither may change or go away before execv.
  // All of it is built before the fork, which leaves the child only system calls to make.
  std::vector<char*> argv;
  std::string program = ONDARA_TABLE_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  TableRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit ends the child without running the exit handlers or flushing the stdio buffers
    // inherited from the test process; 127 differs from the 0 and 2 the tests expect.
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  // The files are read only after the child has ended, so they hold its whole output.
  EXPECT_EQ(waitpid(pid, &wstatus, 0), pid);
  EXPECT_TRUE(WIFEXITED(wstatus));
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  std::filesystem::remove_all(dir);

  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

// Splits one CSV row at its commas.
std::vector<std::string> fields(const std::string& row) {
  // An empty field between commas is kept, but one after a final comma is not: "a,b," gives two
  // fields. A row with no overall value therefore fails the checks for seven.
  std::vector<std::string> result;
  std::istringstream in(row);
  for (std::string f; std::getline(in, f, ',');) result.push_back(f);
  return result;
}

const char kHeader[] = "date,weekday,count,physical,emotional,mental,overall";

}  // namespace

TEST(ondara_table, march_1994_for_a_birth_on_15_1_1960) {
  const TableRun run = run_table({"15-1-1960", "1-3-1994"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.lines.size(), 32u);  // the header and 31 days
  EXPECT_EQ(run.lines[0], kHeader);

  const struct {
    // With the header at 0, the index is also the day of the month.
    std::size_t line;
    const char* start;  // everything before the overall value
    double overall;
  } rows[] = {
      {1, "1-3-1994,Tuesday,12463,-0.730836,0.623490,-0.866025,", -0.324457},
      {31, "31-3-1994,Thursday,12493,0.887885,0.900969,-0.458227,", 0.443543},
  };
  for (const auto& r : rows) {
    const std::string& row = run.lines[r.line];
    const std::string start = r.start;
    EXPECT_EQ(row.substr(0, start.size()), start);
    const std::vector<std::string> f = fields(row);
    ASSERT_EQ(f.size(), 7u) << row;
    EXPECT_NEAR(std::strtod(f[6].c_str(), nullptr), r.overall, 1e-6) << row;
  }

  // Every day in order, the count growing by one, the weekdays in turn, each value with six
  // decimals, the mean that of the three values.
  const char* const weekdays[7] = {"Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday", "Monday"};
  for (int d = 1; d <= 31; ++d) {
    const std::vector<std::string> f = fields(run.lines[static_cast<std::size_t>(d)]);
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0], std::to_string(d) + "-3-1994");
    // The list starts at the weekday of 1-3-1994; day 31 gives 30 % 7 = 2, Thursday, as in the row
    // above.
    EXPECT_EQ(f[1], weekdays[(d - 1) % 7]);
    EXPECT_EQ(f[2], std::to_string(12463 + d - 1));
    double v[4];
    for (int i = 0; i < 4; ++i) {
      const std::string& text = f[3 + static_cast<std::size_t>(i)];
      // "0.000000" has 8 characters, the shortest valid text; the check also keeps size() - 7 from
      // wrapping below zero.
      ASSERT_GE(text.size(), 8u);
      EXPECT_EQ(text[text.size() - 7], '.') << text;  // six decimals
      v[i] = std::strtod(text.c_str(), nullptr);
      EXPECT_LE(std::abs(v[i]), 1.0) << text;
    }
    // Both sides carry rounding: on 31-3-1994 the printed values average about 0.4435423, while
    // the expected overall is 0.443543.
    EXPECT_NEAR(v[3], (v[0] + v[1] + v[2]) / 3.0, 1e-6) << d;
  }
}

TEST(ondara_table, any_date_form_gives_the_same_table) {
  const TableRun reference = run_table({"15-1-1960", "1-3-1994"});
  ASSERT_EQ(reference.status, 0);
  // The second argument only selects the month, so days 17, 31 and 3 must all give the full March
  // table.
  const std::vector<std::vector<std::string>> forms = {
      {"15/1/1960", "17/3/1994"}, {"15 GEN 1960", "31 mar 1994"}, {"15,01,1960", "  3 - 03 - 1994"}};
  for (const auto& args : forms) {
    const TableRun run = run_table(args);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(run.out, reference.out) << args[0] << " / " << args[1];
  }
}

TEST(ondara_table, the_day_of_birth_prints_plain_zeros) {
  const TableRun run = run_table({"15-1-1960", "1-1-1960"});
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 32u);
  EXPECT_EQ(run.lines[15], "15-1-1960,Friday,0,0.000000,0.000000,0.000000,0.000000");
  // The 45 characters stop after the third value's "-0.", so its sign is checked but not its
  // decimals.
  EXPECT_EQ(run.lines[14].substr(0, 45), "14-1-1960,Thursday,-1,-0.269797,-0.222521,-0.");
}

TEST(ondara_table, month_lengths) {
  // 2000 is a leap year, being divisible by 400; 2100 is divisible by 100 only and is not.
  const struct {
    const char* month;
    std::size_t days;
    const char* last;
  } cases[] = {{"1-2-2000", 29, "29-2-2000,"}, {"1-2-2100", 28, "28-2-2100,"}, {"5-4-1994", 30, "30-4-1994,"}};
  for (const auto& c : cases) {
    const TableRun run = run_table({"15-1-1960", c.month});
    EXPECT_EQ(run.status, 0) << c.month;
    ASSERT_EQ(run.lines.size(), c.days + 1) << c.month;
    EXPECT_EQ(run.lines.back().rfind(c.last, 0), 0u) << run.lines.back();
  }
}

TEST(ondara_table, a_text_that_is_no_date_is_refused) {
  const std::vector<std::vector<std::string>> cases = {
      {"31-2-1994", "1-3-1994"}, {"15-1-1960", "15-JAN-1994"}, {"15-1-67496", "1-3-1994"}, {"15-1-1960", ""}};
  for (const auto& args : cases) {
    const TableRun run = run_table(args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, "") << args[0] << " " << args[1];
    // The first argument is the wrong one unless it is the valid birth date; for the empty month
    // the message must contain two adjacent quotes.
    const std::string& bad = args[0] == "15-1-1960" ? args[1] : args[0];
    EXPECT_NE(run.err.find("\"" + bad + "\""), std::string::npos) << run.err;  // names the argument
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;            // one line
  }
}

TEST(ondara_table, wrong_number_of_arguments) {
  // None, one and three arguments surround the required two. The status matches that of a bad
  // date, so the word "usage" tells the errors apart.
  const std::vector<std::vector<std::string>> cases = {{}, {"15-1-1960"}, {"15-1-1960", "1-3-1994", "x"}};
  for (const auto& args : cases) {
    const TableRun run = run_table(args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
  }
}
