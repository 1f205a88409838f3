/*
 * Turns a chart request into a finished file: vector sheets (.pdf, .svg) come straight from the
 * sheet renderer, pictures (.png, .pcx) from drawing the program's own screen on an emulated PC
 * and encoding its frame. The two option readers fill the Settings that both routes draw with. A
 * separate route writes the same chart as a replay script of clicks and keys, so its choice
 * between typed entry and archive place has to match the one made when writing directly. Failures
 * travel back as an Outcome: status 2 for a request that cannot be accepted, 1 for trouble while
 * reading, drawing or saving.
 */
#include "tools/chart_file.h"

#include <cerrno>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <sstream>

#include "app/chart_screen.h"
#include "archive/names.h"
#include "editions/texts.h"
#include "platform/display/frame.h"
#include "platform/display/whole_file.h"
#include "platform/hosts/messages.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace chart_file {
namespace {

// The longest entry text the archive dialog's line takes.
constexpr size_t kEntryMaxLength = 33;

struct ColourName {
  const char* name;
  // The pair is {rgb, light}: red {4, 0} and light-red {4, 1} differ in the second number alone.
  ColourChoice choice;
};
constexpr ColourName kCurveColours[] = {
    {"blue", {1, 0}}, {"green", {2, 0}}, {"red", {4, 0}},
    {"light-blue", {1, 1}}, {"light-green", {2, 1}}, {"light-red", {4, 1}},
};
// The general curve offers black and dark-grey where the other curves have the two blues;
// dark-grey is black with the light flag, {0, 1}.
constexpr ColourName kGeneralColours[] = {
    {"red", {4, 0}}, {"green", {2, 0}}, {"black", {0, 0}},
    {"dark-grey", {0, 1}}, {"light-red", {4, 1}}, {"light-green", {2, 1}},
};

std::string lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
  // 127 can be in a plain char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string date_line(const DateYMD& d) {
  return std::to_string(d.day) + "-" + std::to_string(d.month) + "-" + std::to_string(d.year);
}

// Clicks in the setup dialog that turn the default settings into the wanted ones, then Save.
void setup_clicks(const Settings& want, std::ostringstream& s) {
  // The state the dialog is taken to open in. The clicks are differences against it, so it must
  // equal the program's real defaults or the script ends with other colours.
  const Settings from = Settings{1, 1, 1, 1, {1, 0}, {4, 0}, {2, 0}, {0, 1}, {1, 1}, {4, 1}};
  if (std::memcmp(&from, &want, sizeof want) == 0) return;
  s << "# SetUp: the grid style and colours\nclick 35 30\nwait 600\n";
  auto click = [&](int x, int y) { s << "click " << x << " " << y << "\nwait 250\n"; };
  if (want.grid_style != from.grid_style) click(130, want.grid_style != 0 ? 170 : 185);
  const ColourChoice* have[4] = {&from.physical_colour, &from.emotional_colour, &from.mental_colour,
                                 &from.general_colour};
  const ColourChoice* wanted[4] = {&want.physical_colour, &want.emotional_colour,
                                   &want.mental_colour, &want.general_colour};
  for (int r = 0; r < 4; ++r) {
    // The four curve rows lie 15 pixels apart: y 187, 202, 217 and 232, in the order of the arrays
    // above.
    const int y = 187 + 15 * r;
    if (wanted[r]->rgb != have[r]->rgb) {
      // The last column, x 348, serves rgb 1 as well as rgb 0: it is blue on the first three rows
      // and black on the general one.
      click(wanted[r]->rgb == 4 ? 318 : wanted[r]->rgb == 2 ? 333 : 348, y);
    }
    // The light box flips with each click, so it is clicked just when the flag differs. Going from
    // {4, 0} to {4, 1} gives this one click and none for the base colour.
    if (wanted[r]->light != have[r]->light) click(363, y);
  }
  const ColourChoice* grid_have[2] = {&from.biorhythm_grid_colour, &from.general_grid_colour};
  const ColourChoice* grid_want[2] = {&want.biorhythm_grid_colour, &want.general_grid_colour};
  // Per grid, the y of red, green and blue, then of the light box, all at x 330.
  const int rows[2][4] = {{255, 270, 284, 302}, {324, 340, 355, 371}};
  for (int g = 0; g < 2; ++g) {
    if (grid_want[g]->rgb != grid_have[g]->rgb) {
      click(330, rows[g][grid_want[g]->rgb == 4 ? 0 : grid_want[g]->rgb == 2 ? 1 : 2]);
    }
    if (grid_want[g]->light != grid_have[g]->light) click(330, rows[g][3]);
  }
  s << "# Save\nclick 320 400\nwait 600\n";
}

Outcome failure(int status, const std::string& message) { return Outcome{status, message}; }

}  // namespace

// Judges by the last extension in any letter case, so "chart.PNG" is a png. On false, *kind is
// left unset, and callers must not read it.
bool kind_of(const std::string& path, Kind* kind) {
  const std::string extension = lower(fs::path(path).extension().string());
  if (extension == ".png") *kind = Kind::png;
  else if (extension == ".pcx") *kind = Kind::pcx;
  else if (extension == ".pdf") *kind = Kind::pdf;
  else if (extension == ".svg") *kind = Kind::svg;
  else return false;
  return true;
}

// Applies the comma-separated items from left to right straight into settings: a repeated curve
// takes its last colour, and items before a faulty one stay applied when the failure is returned.
// Empty text changes nothing and succeeds. Blanks are not trimmed, so " grid=red" names no known
// curve.
Outcome read_colours(const std::string& text, Settings* settings) {
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) {
      return failure(2, messages::format(_("'%s' is not CURVE=COLOUR"), {item}));
    }
    const std::string curve = lower(item.substr(0, eq)), colour = lower(item.substr(eq + 1));
    ColourChoice* target = nullptr;
    bool general = false;
    if (curve == "physical") target = &settings->physical_colour;
    else if (curve == "emotional") target = &settings->emotional_colour;
    else if (curve == "mental") target = &settings->mental_colour;
    else if (curve == "general") target = &settings->general_colour, general = true;
    else if (curve == "grid") target = &settings->biorhythm_grid_colour;
    else if (curve == "general-grid") target = &settings->general_grid_colour;
    if (!target) {
      return failure(2, messages::format(
                            _("no curve or grid '%s' (physical, emotional, mental, general, grid, "
                              "general-grid)"),
                            {curve}));
    }
    bool found = false;
    // Just "general" uses its own list; "general-grid" leaves the flag false and takes the curve
    // colours, as "grid" does.
    for (const ColourName& c : general ? std::span<const ColourName>(kGeneralColours)
                                       : std::span<const ColourName>(kCurveColours)) {
      if (colour == c.name) {
        *target = c.choice;
        found = true;
      }
    }
    if (!found) {
      const std::string colours = general ? "red, green, black, dark-grey, light-red, light-green"
                                          : "blue, green, red, light-blue, light-green, light-red";
      // Matches both "grid" and "general-grid", to pick the sentence that does not call them
      // curves.
      const bool grid = curve.find("grid") != std::string::npos;
      // TRANSLATORS: the grid (grid, general-grid), the colour asked, the colours it takes;
      // the names stay as typed.
      const char* const grid_text = _("the %s cannot be '%s' (%s)");
      // TRANSLATORS: the curve (physical, emotional, mental, general), the colour asked, the
      // colours it takes; the names stay as typed.
      const char* const curve_text = _("the %s curve cannot be '%s' (%s)");
      return failure(2, messages::format(grid ? grid_text : curve_text, {curve, colour, colours}));
    }
  }
  return {};
}

// Unlike the colour names, these words must match in exact lower case; on false the settings are
// untouched.
bool read_grid(const std::string& text, Settings* settings) {
  if (text == "squared") settings->grid_style = 1;
  else if (text == "millimetred") settings->grid_style = 0;
  else return false;
  return true;
}

// Writes the steps in the order the program needs them: the person first, then the settings, and
// Draw last, so that the picture shows both.
std::string screen_script(const Request& r, const std::string& shot_path) {
  std::ostringstream s;
  s << "# The chart of one person's month, as the window shows it after Draw.\n";
  // The forecast field is later confirmed unchanged with Enter, so this date decides which month
  // is drawn.
  s << "date " << date_line(r.month) << "\n";
  if (!r.archive.empty() && r.list_index >= 0) s << "archive NOMI.RTM\n";
  s << "wait 100\nclick 330 245\nwait 1000\n";
  s << "# DATA: the archive dialog\nclick 540 442\nwait 600\n";
  if (!r.archive.empty() && r.list_index >= 0) {
    // The list shows 7 names a page, 15 pixels apart from y 232. Index 17 takes two page clicks,
    // then row 3 at y 277.
    for (int page = 0; page < r.list_index / 7; ++page) s << "click 575 350\nwait 300\n";
    s << "click 400 " << 232 + 15 * (r.list_index % 7) << "\nwait 600\n";
  } else {
    const std::string entry = r.name.empty() ? r.birth_text : r.name + "," + r.birth_text;
    s << "click 400 378\nwait 400\ntype " << entry << "\nkey enter\nwait 600\n";
  }
  setup_clicks(r.settings, s);
  s << "# the forecast field: Enter confirms today's date, a day of the month\n";
  s << "click 370 443\nwait 400\nkey enter\nwait 300\n";
  s << "# Draw\nclick 100 442\nwait 600\nmove 300 470\n";
  s << "shot " << shot_path;
  if (r.scale > 1) s << " scale " << r.scale;
  s << "\n";
  return s.str();
}

// Looks beside the running program first, then in the installed layout: "/usr/bin/tool" leads to
// "/usr/libexec/ondara/ondara_replay_en". The second path is returned without checking that it
// exists. With the error code, a failed lookup counts as absent and does not throw.
std::string replay_program_beside(const std::string& self, SheetLanguage language) {
  const std::string name = language == SheetLanguage::it ? "ondara_replay_it" : "ondara_replay_en";
  const fs::path dir = fs::path(self).parent_path();
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return (dir / name).string();
  return (dir / ".." / "libexec" / "ondara" / name).lexically_normal().string();
}

Outcome write_chart(const Request& r) {
  Kind kind;
  if (!kind_of(r.out, &kind)) {
    return failure(2, messages::format(_("%s: unknown kind of file (.png, .pcx, .pdf or .svg)"), {r.out}));
  }
  if (r.scale < 1 || r.scale > 16) return failure(2, _("--scale must be 1..16"));
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as an
  // existing file. This early test spares the drawing; the save below handles EEXIST again, for a
  // file that turns up meanwhile.
  if (!r.force && fs::exists(fs::symlink_status(r.out, ec))) {
    return failure(1, messages::format(_("%s exists (--force writes over it)"), {r.out}));
  }
  std::vector<uint8_t> bytes;
  if (kind == Kind::pdf || kind == Kind::svg) {
    ChartSheet sheet;
    sheet.birth = r.birth;
    sheet.month = r.month;
    sheet.person = r.name;
    sheet.language = r.language;
    sheet.paper = r.paper;
    sheet.count = r.count;
    sheet.colours = r.settings;
    std::string error;
    bytes = render_chart_sheet(sheet, kind == Kind::pdf ? SheetFormat::pdf : SheetFormat::svg, &error);
    if (bytes.empty()) return failure(1, messages::format(_("cannot draw the sheet: %s"), {error}));
  } else {
    // The same condition, negated, makes the script use the archive; change both together.
    const bool typed = r.archive.empty() || r.list_index < 0;
    if (typed) {
      const std::string entry = r.name.empty() ? r.birth_text : r.name + "," + r.birth_text;
      // The limit covers name, comma and birth text together: 22 + 1 + 10 characters just fit. An
      // accented letter in UTF-8 fails the range test, as its bytes lie above 126.
      bool plain = entry.size() <= kEntryMaxLength;
      for (unsigned char c : entry) plain = plain && c >= 32 && c <= 126;
      if (!plain) {
        return failure(2, messages::format(_("'%s' cannot be typed into the archive dialog (at most 33 "
                                             "plain ASCII characters); name the person with --person instead"),
                                           {entry}));
      }
    }
    ChartScreen screen;
    screen.entry = typed ? (r.name.empty() ? r.birth_text : r.name + "," + r.birth_text) : "";
    if (!typed) {
      NameList list;
      const ArchiveOpen opened = load_archive_from(list, r.archive.c_str());
      if (opened != ArchiveOpen::opened) {
        return failure(1, opened == ArchiveOpen::not_a_file
                              ? messages::format(_("cannot read %s: not a regular file"), {r.archive})
                              : messages::format(_("cannot read %s: %s"), {r.archive, std::strerror(ENOENT)}));
      }
      // Negative places were already sent to the typed route, so this upper bound completes the
      // range check before entries is indexed. The message counts from 1, the index from 0.
      if (r.list_index >= list.count) {
        return failure(1, messages::format(_("%s lists no person at place %s"),
                                           {r.archive, std::to_string(r.list_index + 1)}));
      }
      screen.entry = list.entries[r.list_index];
    }
    screen.month = r.month;
    screen.count = r.count;
    screen.settings = r.settings;
    // The PC the screen is drawn on, bound while its picture is encoded in its palette.
    const auto pc = std::make_unique<platform::Machine>();
    // Declared after pc, so it is released before the machine it refers to is destroyed.
    const platform::MachineBinding bound(*pc);
    if (!draw_chart_screen(screen, r.language == SheetLanguage::it ? italian_texts : english_texts,
                           *pc)) {
      return failure(1, messages::format(_("the program did not draw the chart of '%s'"), {screen.entry}));
    }
    const uint8_t* frame = pc->display.pixels;
    const std::vector<uint8_t> picture =
        r.scale == 1 ? std::vector<uint8_t>(frame, frame + platform::kFramePixels)
                     : platform::enlarge_picture(frame, platform::kFrameWidth,
                                                 platform::kFrameHeight, r.scale);
    // Must use the same scale as the picture above, since the encoders get the bare pixel pointer
    // and rely on these sizes.
    const int width = platform::kFrameWidth * r.scale, height = platform::kFrameHeight * r.scale;
    bytes = kind == Kind::pcx ? platform::encode_pcx(picture.data(), width, height)
                              : platform::encode_indexed_png(picture.data(), width, height);
    if (bytes.empty()) return failure(1, _("cannot encode the picture"));
  }
  // The output path is first written here, once the bytes are complete, so a failure in drawing or
  // encoding leaves an existing file as it was.
  const int err = platform::save_file_whole(r.out.c_str(), bytes, r.force);
  if (err == EEXIST)
    return failure(1, messages::format(_("%s exists (--force writes over it)"), {r.out}));
  if (err != 0)
    return failure(
        1, messages::format(_("cannot write %s: %s"), {r.out, _(platform::whole_file_error(err).c_str())}));
  return {};
}

}  // namespace chart_file
