// The include check on small trees of its own, each in a temporary folder with a README.md
// that gives the order the way the tree's own README does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The order of the tree's README, in the same form.
const char* const kReadme =
    "# A tree\n"
    "\n"
    "The order, top to bottom, as scripts/check_includes.py checks it:\n"
    "\n"
    "    tools/ tests/                  may include anything\n"
    "    app/\n"
    "    archive/ setup/\n"
    "    engine/\n"
    "    platform/hosts/sdl/ platform/hosts/script/\n"
    "    platform/hosts/\n"
    "    platform/graphics/\n"
    "    platform/host.h                every platform file may include it\n"
    "\n"
    "Text after the block.\n"
    "\n"
    "    other/ indented lines later are not the order\n";

// A tree in a fresh temporary folder, removed with the object.
class Tree {
 public:
  // An empty text means no README.md at all, not an empty one; the test for a missing order uses
  // this.
  explicit Tree(const std::string& readme = kReadme) {
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array. If it
    // fails, top_ stays empty.
    char dir[] = "/tmp/ondara_includes_XXXXXX";
    if (mkdtemp(dir) != nullptr) top_ = dir;
    if (!readme.empty()) add("README.md", readme);
  }
  ~Tree() {
    // The error_code form does not report failures by throwing, which would end the program from
    // inside a destructor. An empty top_ means there is no folder to remove.
    std::error_code ignored;
    if (!top_.empty()) fs::remove_all(top_, ignored);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // Creates the parent folders and replaces a file already at that path, which lets a case put its
  // own platform/host.h over the sound one. Returning the tree allows calls to be chained.
  Tree& add(const std::string& path, const std::string& text) {
    fs::create_directories((fs::path(top_) / path).parent_path());
    std::ofstream(fs::path(top_) / path) << text;
    return *this;
  }

  // Runs the check over the tree: its exit status and everything it printed.
  std::pair<int, std::string> check() const {
    const std::string cmd =
        std::string("'") + PYTHON + "' '" + CHECK_INCLUDES + "' '" + top_ + "' 2>&1";
    FILE* out = popen(cmd.c_str(), "r");
    // -1 stands for a check that gave no exit status of its own, so it cannot be mistaken for a
    // pass (0) or a reported fault (1).
    if (out == nullptr) return {-1, "popen failed"};
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    // pclose gives a wait status, not the exit code itself. A script ended by a signal has no exit
    // code and comes back as -1.
    const int status = pclose(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
  }

 private:
  std::string top_;
};

// A tree where every arrow points down, to which each test adds its one fault.
void add_sound_tree(Tree& t) {
  // The tree also holds things that look wrong but must pass: a private header included from its
  // own folder, by a path relative to it, and from tests/; headers that are not on disk, such as
  // archive/names.h; and docs/notes.txt, which has an include line but is no source file.
  t.add("platform/host.h", "#pragma once\n")
      .add("platform/graphics/graphics.h", "#pragma once\n#include \"platform/host.h\"\n")
      .add("platform/graphics/graphics.cpp",
           "#include \"platform/graphics/graphics.h\"\n#include \"private/raster.h\"\n")
      .add("platform/graphics/private/raster.h", "#pragma once\n")
      .add("platform/hosts/keys.h", "#pragma once\n#include \"platform/host.h\"\n")
      .add("platform/hosts/sdl/host_sdl.cpp",
           "#include \"platform/hosts/keys.h\"\n#include \"platform/graphics/graphics.h\"\n")
      .add("engine/dates.h", "#pragma once\n#include <cstdint>\n")
      .add("engine/dates.cpp", "#include \"engine/dates.h\"\n#include \"dates.h\"\n")
      .add("archive/names.cpp", "#include \"engine/dates.h\"\n")
      .add("setup/settings.cpp", "#include \"engine/dates.h\"\n")
      .add("app/program.cpp",
           "#include \"archive/names.h\"\n#include \"setup/settings.h\"\n#include \"app/version.h\"\n")
      .add("tools/replay.cpp", "#include \"platform/hosts/script/script_host.h\"\n")
      .add("tests/app/program_test.cpp",
           "#include \"tools/replay.cpp\"\n#include \"platform/graphics/private/raster.h\"\n")
      .add("docs/notes.txt", "#include \"app/program.h\"\n");
}

}  // namespace

// The other tests build on this tree, so when this one fails, their faults may not be the only
// ones reported.
TEST(check_includes, passes_a_tree_whose_arrows_all_point_down) {
  Tree t;
  add_sound_tree(t);
  const auto [status, out] = t.check();
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("every arrow points down"), std::string::npos) << out;
}

TEST(check_includes, fails_an_include_of_a_higher_folder_and_names_it) {
  struct Case {
    // The path may be new or one the sound tree already has; in the second case the file is
    // replaced.
    const char* file;
    const char* text;
    // The number after the path is the line of the include within text: the first case has its
    // fault on the second line, hence ":2:".
    const char* fault;
  };
  // A file belongs to the most specific entry that fits: platform/hosts/sdl/ is listed above
  // platform/hosts/, so today.cpp may not include from it although one folder lies inside the
  // other. In host.h, "graphics/graphics.h" is found beside the file and reported by its path from
  // the top.
  const Case cases[] = {
      {"engine/cycles.cpp", "#include \"engine/dates.h\"\n#include \"app/program.h\"\n",
       "engine/cycles.cpp:2: includes app/program.h: engine/ is below app/"},
      {"platform/graphics/text.cpp", "#include \"platform/hosts/keys.h\"\n",
       "platform/graphics/text.cpp:1: includes platform/hosts/keys.h: platform/graphics/ is "
       "below platform/hosts/"},
      {"platform/hosts/today.cpp", "#include \"platform/hosts/sdl/host_sdl.h\"\n",
       "platform/hosts/today.cpp:1: includes platform/hosts/sdl/host_sdl.h: platform/hosts/ is "
       "below platform/hosts/sdl/"},
      {"platform/host.h", "#pragma once\n#include \"graphics/graphics.h\"\n",
       "platform/host.h:2: includes platform/graphics/graphics.h: platform/host.h is below "
       "platform/graphics/"},
      // A header that is not on disk (a generated one) counts as written from the top.
      {"engine/version_text.cpp", "#include \"app/version.h\"\n",
       "engine/version_text.cpp:1: includes app/version.h: engine/ is below app/"},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps an earlier case's fault from being the reason for the exit
    // status.
    Tree t;
    add_sound_tree(t);
    t.add(c.file, c.text);
    const auto [status, out] = t.check();
    EXPECT_EQ(status, 1) << c.file << "\n" << out;
    EXPECT_NE(out.find(c.fault), std::string::npos) << out;
  }
}

TEST(check_includes, fails_folders_of_one_rank_including_each_other) {
  Tree t;
  add_sound_tree(t);
  // archive/ and setup/ share one line of the README, which makes them one rank, as do the sdl/
  // and script/ hosts. Both faults go into one tree, so the check has to report the second as well
  // and not stop at the first.
  t.add("archive/dialog.cpp", "#include \"setup/settings.h\"\n");
  t.add("platform/hosts/script/script_host.cpp", "#include \"platform/hosts/sdl/host_sdl.h\"\n");
  const auto [status, out] = t.check();
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("archive/dialog.cpp:1: includes setup/settings.h: archive/ and setup/ are "
                     "of one rank"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("platform/hosts/script/script_host.cpp:1: includes "
                     "platform/hosts/sdl/host_sdl.h: platform/hosts/script/ and "
                     "platform/hosts/sdl/ are of one rank"),
            std::string::npos)
      << out;
}

TEST(check_includes, fails_files_that_include_each_other_in_a_circle) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> files;
    // The path through the circle, which ends with the file it began with.
    const char* circle;
  };
  // Circles of two files, of three and of one that includes itself. Each stays within one folder,
  // so the order of the folders is not what fails. "b.h" and "engine/b.h" must count as the same
  // file, or the first circle would not close.
  const Case cases[] = {
      {{{"engine/a.h", "#pragma once\n#include \"b.h\"\n"},
        {"engine/b.h", "#pragma once\n#include \"engine/a.h\"\n"}},
       "files include each other in a circle: engine/a.h -> engine/b.h -> engine/a.h"},
      {{{"engine/a.h", "#include \"engine/b.h\"\n"},
        {"engine/b.h", "#include \"engine/c.h\"\n"},
        {"engine/c.h", "#include \"engine/a.h\"\n"}},
       "files include each other in a circle: engine/a.h -> engine/b.h -> engine/c.h -> "
       "engine/a.h"},
      {{{"engine/a.h", "#include \"a.h\"\n"}},
       "files include each other in a circle: engine/a.h -> engine/a.h"},
      // Folders that may include anything are still held to no circles.
      {{{"tests/x.h", "#include \"tests/y.h\"\n"}, {"tests/y.h", "#include \"x.h\"\n"}},
       "files include each other in a circle: tests/x.h -> tests/y.h -> tests/x.h"},
  };
  for (const Case& c : cases) {
    Tree t;
    add_sound_tree(t);
    for (const auto& [path, text] : c.files) t.add(path, text);
    const auto [status, out] = t.check();
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(c.circle), std::string::npos) << out;
  }
}

TEST(check_includes, fails_a_private_header_included_from_outside_its_folder) {
  Tree t;
  add_sound_tree(t);
  // platform/hosts/ is above platform/graphics/, so the arrow itself points down; only the private
  // folder makes this include a fault.
  t.add("platform/hosts/keys.cpp", "#include \"platform/graphics/private/raster.h\"\n");
  const auto [status, out] = t.check();
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("platform/hosts/keys.cpp:1: includes platform/graphics/private/raster.h: "
                     "private to platform/graphics/"),
            std::string::npos)
      << out;
}

TEST(check_includes, fails_a_source_file_outside_every_folder_of_the_order) {
  Tree t;
  add_sound_tree(t);
  // other/ does occur in the README, but in an indented line after the block has ended. The file
  // must still be refused, which shows that the order is read only up to the end of its block.
  t.add("other/x.cpp", "int x;\n");
  const auto [status, out] = t.check();
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("other/x.cpp: belongs to no folder of the order in README.md"),
            std::string::npos)
      << out;
}

TEST(check_includes, fails_without_an_order_in_the_readme) {
  // First no README.md at all, then one with an indented folder but without the sentence that
  // introduces the order. Neither may count as an empty order that everything satisfies.
  for (const std::string& readme : {std::string(), std::string("# A tree\n\n    app/\n")}) {
    Tree t(readme);
    add_sound_tree(t);
    const auto [status, out] = t.check();
    // Any status but 0 will do here, while the faults in the other tests must give exactly 1.
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("README.md"), std::string::npos) << out;
    EXPECT_EQ(out.find("every arrow points down"), std::string::npos) << out;
  }
}

TEST(check_includes, skips_build_folders_and_other_projects_headers) {
  Tree t;
  add_sound_tree(t);
  // Written with quotes this would be a fault, as app/ is above engine/; the angle brackets make
  // it a header from outside the tree.
  t.add("engine/cycles.cpp", "#include <app/program.h>\n");         // another project's
  t.add("build/generated/x.cpp", "#include \"app/program.h\"\n");    // a build folder
  // elsewhere/ is in no line of the order and y.cpp includes itself, so it would fail twice over.
  // The CMakeCache.txt beside it is what marks the folder as a build folder, whatever its name.
  t.add("elsewhere/CMakeCache.txt", "").add("elsewhere/y.cpp", "#include \"y.cpp\"\n");
  const auto [status, out] = t.check();
  EXPECT_EQ(status, 0) << out;
}
