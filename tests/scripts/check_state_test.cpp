// The writable-object check on small objects of its own, each compiled from a few lines into
// a temporary folder (and one put into a static library), as the libraries' own are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A temporary folder, removed with the object.
class Folder {
 public:
  Folder() {
    char dir[] = "/tmp/ondara_state_check_XXXXXX";
    if (mkdtemp(dir) != nullptr) path_ = dir;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs a shell command: its exit status and everything it printed.
std::pair<int, std::string> run(const std::string& command) {
  FILE* out = popen((command + " 2>&1").c_str(), "r");
  if (out == nullptr) return {-1, "popen failed"};
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  const int status = pclose(out);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Compiles source as a library's unit is compiled (position independent, optimised, with the
// extra flags) into folder/name.o; returns the object's path, empty when the compiler failed.
std::string compile(const Folder& folder, const std::string& name, const std::string& source,
                    const std::string& flags = "") {
  const std::string cpp = folder.path() + "/" + name + ".cpp";
  const std::string object = folder.path() + "/" + name + ".o";
  std::ofstream(cpp) << source;
  const auto [status, text] =
      run(std::string("'") + CXX + "' -std=c++20 -O2 -fPIC " + flags + " -c '" + cpp + "' -o '" +
          object + "'");
  EXPECT_EQ(status, 0) << text;
  return status == 0 ? object : "";
}

std::pair<int, std::string> check(const std::string& files) {
  return run(std::string("'") + PYTHON + "' '" + CHECK_STATE + "' " + files);
}

}  // namespace

TEST(check_state, passes_constants_functions_and_locals) {
  Folder f;
  const std::string object = compile(f, "constants", R"(
    struct Button { const char* label; int x; };
    extern const char* const labels[2];
    const char* const labels[2] = {"<<", ">>"};
    const Button toolbar[2] = {{labels[0], 40}, {labels[1], 110}};  // addresses: .data.rel.ro
    constexpr int table[4] = {20, 15, 10, 2};
    const int* pick(int i) { return &table[i]; }
    int count(const char* text) { int n = 0; while (text[n]) ++n; return n; }
    const Button* button(int i) { static const Button fixed = {"ok", 3}; return i ? &fixed : &toolbar[i]; }
    int twice(int v) { int local = v; return local * 2; }
  )");
  ASSERT_FALSE(object.empty());
  const auto [status, text] = check(object);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("no writable object"), std::string::npos) << text;
}

TEST(check_state, names_every_kind_of_writable_object) {
  Folder f;
  const std::string object = compile(f, "state", R"(
    #include <string>
    int quit_requested;                         // zero: .bss
    int last_label_weekday = -1;                // .data
    namespace { char kept[64]; }                // internal linkage
    struct Record { static int instances; };
    int Record::instances = 0;                  // a class's static member
    thread_local int per_thread = 3;            // .tdata
    std::string message = "dynamic";            // constructed at start
    const char* label = "not const itself";     // a pointer that can be changed
    int next_number() { static int number = 0; return ++number; }  // a static local
    char* buffer() { kept[0] = 1; return kept; }
    int* per() { return &per_thread; }
  )");
  ASSERT_FALSE(object.empty());
  const auto [status, text] = check(object);
  EXPECT_EQ(status, 1) << text;
  for (const char* name : {"quit_requested", "last_label_weekday", "(anonymous namespace)::kept",
                           "Record::instances", "per_thread", "message", "label",
                           "next_number()::number"}) {
    // (a name may carry its ABI tag after it: message[abi:cxx11])
    EXPECT_TRUE(text.find(std::string("writable object ") + name + " (") != std::string::npos ||
                text.find(std::string("writable object ") + name + "[") != std::string::npos)
        << name << " in:\n" << text;
  }
  EXPECT_NE(text.find("8 writable objects"), std::string::npos) << text;
}

TEST(check_state, leaves_out_what_other_projects_headers_define) {
  // CLI11 defines validator objects as inline variables in its headers, the standard library
  // its stream initialiser; a unit that includes them defines them too.
  Folder f;
  const std::string object = compile(f, "headers", R"(
    #include <iostream>
    namespace CLI {
    struct Validator { int checks = 0; };
    inline Validator ExistingFile;
    namespace detail { inline int& counter() { static int n = 0; return n; } }
    }
    int use() { ++CLI::detail::counter(); return CLI::ExistingFile.checks; }
    void say() { std::cout << "hello\n"; }
    void fail() { throw 1; }
  )");
  ASSERT_FALSE(object.empty());
  const auto [status, text] = check(object);
  EXPECT_EQ(status, 0) << text;
}

TEST(check_state, leaves_out_what_the_sanitizers_add_and_still_names_ours) {
  // AddressSanitizer puts a writable one-definition indicator beside every global, constant
  // or not; a sanitized library is checked as a plain one.
  Folder f;
  const std::string object = compile(f, "sanitized", R"(
    const int table[4] = {20, 15, 10, 2};
    const int* pick(int i) { return &table[i]; }
    int quit_requested;
  )", "-fsanitize=address,undefined");
  ASSERT_FALSE(object.empty());
  const auto [status, text] = check(object);
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find("writable object quit_requested ("), std::string::npos) << text;
  EXPECT_NE(text.find("1 writable objects"), std::string::npos) << text;
}

TEST(check_state, reads_the_members_of_a_static_library) {
  Folder f;
  const std::string clean = compile(f, "clean", "int twice(int v) { return 2 * v; }\n");
  const std::string faulty = compile(f, "faulty", "int redraw_requested;\n");
  ASSERT_FALSE(clean.empty());
  ASSERT_FALSE(faulty.empty());
  const std::string library = f.path() + "/libpart.a";
  ASSERT_EQ(run("ar qc '" + library + "' '" + clean + "' '" + faulty + "'").first, 0);
  const auto [status, text] = check("'" + library + "' '" + clean + "'");
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find(library + ": faulty.o: writable object redraw_requested (.bss)"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("clean.o: writable"), std::string::npos) << text;
  // The objects of an object library, as CMake lists them: one argument, split at ";".
  const auto [listed_status, listed] = check("'" + clean + ";" + faulty + "'");
  EXPECT_EQ(listed_status, 1) << listed;
  EXPECT_NE(listed.find(faulty + ": writable object redraw_requested (.bss)"), std::string::npos)
      << listed;
  EXPECT_EQ(check("'" + clean + ";'").first, 0) << "an empty part is no file";
}

TEST(check_state, a_file_it_cannot_read_is_status_2) {
  Folder f;
  const auto [status, text] = check("'" + f.path() + "/missing.a'");
  EXPECT_EQ(status, 2) << text;
  EXPECT_NE(text.find("cannot read"), std::string::npos) << text;
  EXPECT_EQ(check("").first, 2) << "no file named";
}

TEST(check_state, lets_pass_only_the_objects_allowed_by_name_and_only_while_they_are_there) {
  Folder f;
  const std::string object = compile(f, "binding", R"(
    namespace platform {
    struct Machine { int x; };
    namespace detail { Machine* bound_machine = nullptr; }
    int quit_requested;
    Machine* bound() { ++quit_requested; return detail::bound_machine; }
    }
  )");
  ASSERT_FALSE(object.empty());
  const auto allow = [](const std::string& name) { return "--allow '" + name + "' "; };
  {
    const auto [status, text] = check(allow("platform::detail::bound_machine") + object);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("writable object platform::quit_requested ("), std::string::npos) << text;
    EXPECT_EQ(text.find("bound_machine"), std::string::npos) << text;
    EXPECT_NE(text.find("1 writable objects"), std::string::npos) << text;
  }
  {
    const auto [status, text] = check(allow("platform::detail::bound_machine") +
                                      allow("platform::quit_requested") + object);
    EXPECT_EQ(status, 0) << text;
  }
  {
    // A name allowed that no file defines (renamed, or moved away) fails the check.
    const auto [status, text] = check(allow("platform::detail::bound_machine") +
                                      allow("platform::quit_requested") +
                                      allow("platform::gone") + object);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("allowed object platform::gone is defined by none"), std::string::npos)
        << text;
  }
  {
    // Only the whole name: a part of it allows nothing.
    const auto [status, text] = check(allow("bound_machine") + allow("platform::quit_requested") + object);
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("writable object platform::detail::bound_machine ("), std::string::npos)
        << text;
  }
  EXPECT_EQ(check("--allow").first, 2) << "--allow without a name";
}
